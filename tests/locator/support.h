// Shared by the locator's tests: a small table, a server on a free loopback port, and a
// client that speaks raw bytes so that malformed requests can be sent as they are.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "server.h"
#include "table.h"

namespace locator::test {

// Two places, a carrier-only block (no place known), a post code and a card.
inline constexpr std::string_view kTable =
    "# a small table for tests\n"
    "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n"
    "1380013\t北京\t北京\t010\t\t中国移动\t\n"
    "1860755\t广东\t深圳\t0755\t518000\t中国联通\t测试卡\n"
    "1923456\t\t\t\t\t中国广电\t\n";

inline const Table& small_table() {
  static const Table table = Table::parse(kTable, "small");
  return table;
}

// The static table as the server takes it; it outlives every server.
inline std::shared_ptr<const Table> shared_small_table() {
  return std::shared_ptr<const Table>(std::shared_ptr<const Table>{}, &small_table());
}

// The real server on 127.0.0.1 and a free port, run on a thread of its own.
class RunningServer {
 public:
  explicit RunningServer(ServerOptions options = {}, std::shared_ptr<const Table> table = shared_small_table())
      : server_(std::move(table), with_free_port(std::move(options))), thread_([this] {
          ending_ = server_.run();
          ended_ = true;
        }) {}
  ~RunningServer() {
    server_.stop();
    thread_.join();
  }
  unsigned short port() const { return server_.port(); }
  Server& server() { return server_; }
  // Whether run() returns within the time given.
  bool ends_within(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ended_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ended_;
  }
  Server::Ending ending() const { return ending_; }

 private:
  static ServerOptions with_free_port(ServerOptions o) {
    o.host = "127.0.0.1";
    o.port = 0;
    if (o.threads == 0) o.threads = 2;
    return o;
  }
  Server server_;
  std::atomic<Server::Ending> ending_{Server::Ending::stopped};
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

struct Reply {
  int status = 0;
  std::string content_type, allow, connection, body;
};

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

class Client {
 public:
  explicit Client(unsigned short port) : socket_(io_) {
    socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  }
  void send(std::string_view bytes) { net::write(socket_, net::buffer(bytes.data(), bytes.size())); }
  // Reads one response; throws when the server closed the connection instead.
  Reply read(bool head = false) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    parser.skip(head);
    http::read(socket_, buffer_, parser);
    const auto& res = parser.get();
    return {static_cast<int>(res.result_int()), std::string(res[http::field::content_type]),
            std::string(res[http::field::allow]), std::string(res[http::field::connection]),
            res.body()};
  }
  Reply exchange(std::string_view bytes) {
    send(bytes);
    return read();
  }
  // True when the server has closed its side: a read ends without data.
  bool closed_by_server() {
    char c;
    boost::system::error_code ec;
    const std::size_t n = socket_.read_some(net::buffer(&c, 1), ec);
    return n == 0 && ec;
  }
  tcp::socket& socket() { return socket_; }

 private:
  net::io_context io_;
  tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

inline std::string get(std::string_view target) {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

inline std::string post(std::string_view target, std::string_view body) {
  return "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

}  // namespace locator::test
