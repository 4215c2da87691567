#include "activation.h"

#include <sys/socket.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace locator {

std::optional<int> activated_socket() {
  // Only LISTEN_PID tells whether a handover is meant for this process at all; to
  // sd_listen_fds one that names no socket is "none" or an error, not a fault of its own.
  const char* listen_pid = std::getenv("LISTEN_PID");
  const bool addressed = listen_pid && std::string(listen_pid) == std::to_string(getpid());
  const char* listen_fds = std::getenv("LISTEN_FDS");
  const std::string fds_text = listen_fds ? listen_fds : "";

  const int count = sd_listen_fds(1);
  if (count == 0 && !addressed) return std::nullopt;
  if (count == 0 || (addressed && fds_text == "0"))
    throw ActivationError("socket activation passed no socket (LISTEN_FDS=\"" + fds_text +
                          "\"); the service needs one listening TCP socket");
  if (count < 0)
    throw ActivationError("socket activation: unusable LISTEN_FDS=\"" + fds_text + "\": " +
                          std::strerror(-count));
  if (count > 1)
    throw ActivationError("socket activation passed " + std::to_string(count) +
                          " sockets; the service serves exactly one listening TCP socket");
  const int fd = SD_LISTEN_FDS_START;
  if (sd_is_socket_inet(fd, AF_UNSPEC, SOCK_STREAM, 1, 0) <= 0)
    throw ActivationError("socket activation passed descriptor " + std::to_string(fd) +
                          ", which is not a listening TCP socket");
  return fd;
}

}  // namespace locator
