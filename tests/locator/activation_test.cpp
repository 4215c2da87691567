// Socket activation for real: systemd-socket-activate starts the built service on the first
// request; this test's own activator, which keeps the socket as systemd does, shows the idle
// stop and the start again by the next request; handovers the service cannot use are refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "process.h"

namespace locator::test {
namespace {

using namespace std::chrono_literals;

// In the child: a TCP socket on the loopback at descriptor `at`, listening or not.
void tcp_socket_at(int at, bool listening, int type = SOCK_STREAM) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (listening) listen(fd, 16);
  if (fd != at) {
    dup2(fd, at);
    close(fd);
  }
}

// In the child: the environment of a handover to this very process.
void hand_over(const char* fds) {
  setenv("LISTEN_FDS", fds, 1);
  setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
}

bool readable(int fd, std::chrono::milliseconds within) {
  pollfd waiting{fd, POLLIN, 0};
  return poll(&waiting, 1, static_cast<int>(within.count())) == 1;
}

TEST(Activation, SystemdSocketActivateStartsTheServiceOnTheFirstRequest) {
  if (std::string(SYSTEMD_SOCKET_ACTIVATE).empty()) GTEST_SKIP() << "systemd-socket-activate is missing";
  struct Case {
    std::vector<std::string> options;
    std::string idle_line;
  };
  const Case cases[] = {
      {{}, "stops when idle for 600 s"},
      {{"--idle-timeout", "0.3"}, "stops when idle for 0.3 s"},
  };
  for (const auto& c : cases) {
    const unsigned short port = free_port();
    std::vector<std::string> args{"-l", "127.0.0.1:" + std::to_string(port), LOCATOR_EXE, "--verbose"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Process p(Launch{.args = args, .program = SYSTEMD_SOCKET_ACTIVATE});
    p.await("Listening on");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(p.log().find("quorvin-locator: listening"), std::string::npos) << "started before a request";

    Client client(port);
    const Reply r = client.exchange(get("/locating/?m=13800138000&output=text"));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("QueryResult:True\r\nProvince:北京\r\n"), std::string::npos) << r.body;
    const std::string log = p.log();
    EXPECT_NE(log.find("listening on 127.0.0.1:" + std::to_string(port) + " (socket from systemd, pid "),
              std::string::npos) << log;
    EXPECT_NE(log.find(c.idle_line), std::string::npos) << log;

    if (c.options.empty()) {
      p.signal(SIGTERM);
      EXPECT_EQ(p.wait(), 0) << p.log();
      continue;
    }
    // The connection still open keeps it; once closed, the idle time ends the service.
    EXPECT_EQ(p.wait(500ms), -1) << p.log();
    client.socket().close();
    EXPECT_EQ(p.wait(), 0) << p.log();
    EXPECT_NE(p.log().find("quorvin-locator: stopped: no connection for 0.3 s\n"), std::string::npos) << p.log();
  }
}

// systemd-socket-activate hands the socket over once and is gone, so starting again is shown with
// an activator of the test's own: it keeps the socket and starts the service when a client waits.
TEST(Activation, StartedAgainByTheNextRequestAfterAnIdleStop) {
  net::io_context io;
  tcp::acceptor socket(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const int fd = socket.native_handle();
  const auto start = [fd] {
    return std::make_unique<Process>(Launch{.args = {"--idle-timeout", "0.3", "--verbose"}, .in_child = [fd] {
                                              dup2(fd, 3);
                                              // The test's client ends must not live on in the service.
                                              close_range(4, ~0U, 0);
                                              hand_over("1");
                                            }});
  };
  for (int round = 0; round < 2; ++round) {
    // The request is sent before any service runs; it waits in the socket's queue.
    Client client(socket.local_endpoint().port());
    client.send(get("/locating/?m=18607550000&output=text"));
    ASSERT_TRUE(readable(fd, 5s));
    const auto service = start();
    const Reply r = client.read();
    EXPECT_EQ(r.status, 200) << round;
    EXPECT_NE(r.body.find("City:深圳"), std::string::npos) << r.body;
    client.socket().close();
    EXPECT_EQ(service->wait(), 0) << service->log();
    const std::string log = service->log();
    EXPECT_NE(log.find("GET /locating/?m=18607550000&output=text 200"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped: no connection for 0.3 s"), std::string::npos) << log;
    EXPECT_FALSE(readable(fd, 0ms)) << "a client was left waiting";
  }
}

TEST(Activation, RefusesAHandoverItCannotServe) {
  struct Case {
    std::string name;
    std::function<void()> setup;
    std::string message;
  };
  const std::string not_listening = "socket activation passed descriptor 3, which is not a listening TCP socket";
  const Case cases[] = {
      {"no socket", [] { hand_over("0"); }, "socket activation passed no socket (LISTEN_FDS=\"0\")"},
      {"two sockets",
       [] {
         tcp_socket_at(3, true);
         tcp_socket_at(4, true);
         hand_over("2");
       },
       "socket activation passed 2 sockets"},
      {"a closed descriptor",
       [] {
         close(3);
         hand_over("1");
       },
       "socket activation: unusable LISTEN_FDS=\"1\": Bad file descriptor"},
      {"a file",
       [] {
         dup2(open("/dev/null", O_RDONLY), 3);
         hand_over("1");
       },
       not_listening},
      {"a TCP socket not listening",
       [] {
         tcp_socket_at(3, false);
         hand_over("1");
       },
       not_listening},
      {"a UDP socket",
       [] {
         tcp_socket_at(3, false, SOCK_DGRAM);
         hand_over("1");
       },
       not_listening},
      {"a count that is no number", [] { hand_over("one"); }, "socket activation: unusable LISTEN_FDS=\"one\""},
  };
  for (const auto& c : cases) {
    Process p(Launch{.args = {"--listen", "127.0.0.1:0"}, .in_child = c.setup});
    EXPECT_EQ(p.wait(), 1) << c.name;
    const std::string log = p.log();
    EXPECT_NE(log.find("quorvin-locator: cannot start: " + c.message), std::string::npos) << c.name << ": " << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": " << log;
  }
}

TEST(Activation, AHandoverToAnotherProcessIsNotOurs) {
  // A LISTEN_PID of another process (inherited from a parent) is ignored, as systemd asks.
  Process p(Launch{.args = {"--listen", "127.0.0.1:0"}, .in_child = [] {
                     setenv("LISTEN_FDS", "1", 1);
                     setenv("LISTEN_PID", "1", 1);
                   }});
  Client client(p.port());
  EXPECT_EQ(client.exchange(get("/healthz")).status, 200);
  EXPECT_EQ(p.log().find("socket from systemd"), std::string::npos) << p.log();
  EXPECT_EQ(p.log().find("stops when idle"), std::string::npos) << p.log();
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);
}

}  // namespace
}  // namespace locator::test
