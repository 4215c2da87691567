// Socket activation: systemd binds the service's address itself, starts the service on the
// first connection and hands it the listening socket.
#pragma once

#include <optional>
#include <stdexcept>

namespace locator {

// A handover the service cannot serve from; what() is one line saying why.
class ActivationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The listening TCP socket handed to this process, or nothing when it was not started by
// socket activation. Throws ActivationError when the handover names no socket, more than
// one, or one that is not a listening TCP socket.
std::optional<int> activated_socket();

}  // namespace locator
