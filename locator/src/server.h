// The HTTP side of the service: Boost.Beast on Asio, one event loop per thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "table.h"

namespace locator {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 0;  // 0 picks a free port; port() tells which
  // A socket already bound and listening (handed over by systemd) to serve instead of
  // binding host:port; the server owns it from then on.
  int listening_socket = -1;
  // With no connection open for this long the server stops taking connections and run()
  // returns. Zero: never.
  std::chrono::milliseconds idle_timeout{0};
  // How long a client may take to send one whole request, and how long a kept-alive
  // connection may sit idle; past it the connection is dropped. Tests shorten it.
  std::chrono::milliseconds request_timeout{10000};
  // Requests at most this large (headers, then body) are read; larger ones get 431/413.
  std::size_t header_limit = 8 * 1024;
  std::size_t body_limit = 128 * 1024;
  unsigned threads = 0;  // 0: one per core
  std::function<void(std::string_view)> request_log;  // null: requests are not logged
};

class Server {
 public:
  enum class Ending { stopped, idle };

  // Binds and listens at once, so a bad address fails here. Throws std::system_error.
  Server(std::shared_ptr<const Table> table, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  unsigned short port() const;
  // The address served, as HOST:PORT ("[::1]:8086" for IPv6).
  std::string address() const;
  // Serves until stop(), or until idle when an idle time is set; call once, from one thread.
  Ending run();
  // May be called from any thread, also before run().
  void stop();
  // Requests that start from now on are answered from `table`; those under way finish with
  // the one they started with. May be called from any thread.
  void replace_table(std::shared_ptr<const Table> table);
  std::shared_ptr<const Table> table() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace locator
