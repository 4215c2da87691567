#include "server.h"

#include <sys/socket.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "answer.h"

namespace locator {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

std::string_view reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
  }
}

std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

// A client that keeps sending after we gave up on its request gets a moment to read our
// answer before the close; an unread receive buffer would otherwise reset the connection
// and take the answer with it.
constexpr std::size_t kDrainLimit = 4 * 1024 * 1024;

// How many connections are open, and since when none is: what the idle stop goes by.
class Connections {
 public:
  Connections() { mark_quiet(); }
  void opened() { ++open_; }
  void closed() {
    mark_quiet();  // before the count drops, so that a count of 0 never comes with an old time
    --open_;
  }
  std::size_t open() const { return open_; }
  std::chrono::steady_clock::time_point quiet_since() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(quiet_since_.load()));
  }
  void mark_quiet() { quiet_since_ = std::chrono::steady_clock::now().time_since_epoch().count(); }

 private:
  std::atomic<std::size_t> open_{0};
  std::atomic<std::chrono::steady_clock::rep> quiet_since_{0};
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const std::atomic<std::shared_ptr<const Table>>& table, const ServerOptions& options,
          Connections& connections)
      : stream_(std::move(socket)), table_(table), options_(options), connections_(connections) {
    connections_.opened();
  }
  ~Session() { connections_.closed(); }

  void start() { read_header(); }

 private:
  // What the connection does once the response is out.
  enum class Then {
    read_next,
    // An HTTP/1.0 client keeps the connection only when the response says so.
    read_next_http10,
    close,
    // After a refused request: the client may still be sending it.
    drain_and_close,
  };
  struct Framing {
    Then then = Then::close;
    bool head_only = false;
  };

  void read_header() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(options_.header_limit));
    parser_->body_limit(options_.body_limit);
    stream_.expires_after(options_.request_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              self->on_header(ec);
                            });
  }

  void on_header(beast::error_code ec) {
    if (ec) return fail(ec);
    if (parser_->is_done()) return respond();
    const auto& req = parser_->get();
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      // curl waits a second for this before it sends a batch body.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (ec) return self->close();
                          self->read_body();
                        });
      return;
    }
    read_body();
  }

  void read_body() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->fail(ec);
                       self->respond();
                     });
  }

  void fail(beast::error_code ec) {
    if (ec == http::error::header_limit) return reject(431, "request line or headers over the size limit");
    if (ec == http::error::body_limit) return reject(413, "request body over the size limit");
    if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
        ec != http::error::end_of_stream && ec != http::error::partial_message)
      return reject(400, "malformed HTTP request");
    close();  // end of stream, time-out, reset: nobody to answer
  }

  void reject(int status, std::string_view why) {
    response_.status = status;
    response_.content_type = "text/plain; charset=utf-8";
    response_.allow = {};
    response_.body.assign(why).push_back('\n');
    write({.then = Then::drain_and_close});
  }

  void respond() {
    const auto& req = parser_->get();
    // One reference for the whole request: a reload meanwhile cannot mix two tables in it.
    const std::shared_ptr<const Table> table = table_.load();
    answer(*table, sv(req.method_string()), sv(req.target()), req.body(), response_);
    if (options_.request_log) {
      std::string line;
      line.append(sv(req.method_string())).push_back(' ');
      line.append(sv(req.target())).push_back(' ');
      line.append(std::to_string(response_.status));
      options_.request_log(line);
    }
    Then then = Then::close;
    if (req.keep_alive()) then = req.version() == 10 ? Then::read_next_http10 : Then::read_next;
    write({.then = then, .head_only = req.method() == http::verb::head});
  }

  void write(Framing framing) {
    out_.clear();
    out_.append("HTTP/1.1 ").append(std::to_string(response_.status)).push_back(' ');
    out_.append(reason(response_.status)).append("\r\nContent-Type: ").append(response_.content_type);
    out_.append("\r\nContent-Length: ").append(std::to_string(response_.body.size())).append("\r\n");
    if (!response_.allow.empty()) out_.append("Allow: ").append(response_.allow).append("\r\n");
    switch (framing.then) {
      case Then::read_next: break;
      case Then::read_next_http10: out_.append("Connection: keep-alive\r\n"); break;
      case Then::close:
      case Then::drain_and_close: out_.append("Connection: close\r\n"); break;
    }
    out_.append("\r\n");
    if (!framing.head_only) out_.append(response_.body);
    asio::async_write(stream_, asio::buffer(out_),
                      [self = shared_from_this(), then = framing.then](beast::error_code ec, std::size_t) {
                        if (ec) return self->close();
                        switch (then) {
                          case Then::read_next:
                          case Then::read_next_http10: return self->read_header();
                          case Then::drain_and_close: return self->drain();
                          case Then::close: return self->close();
                        }
                      });
  }

  void drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(options_.request_timeout);
    scratch_.resize(16 * 1024);
    read_drain();
  }

  void read_drain() {
    stream_.async_read_some(asio::buffer(scratch_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > kDrainLimit) return self->close();
                              self->read_drain();
                            });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Response response_;
  std::string out_;
  std::string scratch_;
  std::size_t drained_ = 0;
  const std::atomic<std::shared_ptr<const Table>>& table_;
  const ServerOptions& options_;
  Connections& connections_;
};

tcp acceptor_protocol(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::system_error(errno, std::generic_category(), "the listening socket given");
  return address.ss_family == AF_INET6 ? tcp::v6() : tcp::v4();
}

}  // namespace

struct Server::Impl {
  Impl(std::shared_ptr<const Table> t, ServerOptions o) : table(std::move(t)), options(std::move(o)) {
    unsigned n = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
      // A hint of 1: each loop is run by one thread only, so Asio can skip its locking.
      contexts.push_back(std::make_unique<asio::io_context>(1));
      guards.emplace_back(asio::make_work_guard(*contexts.back()));
    }
    acceptor.emplace(*contexts[0]);
    if (options.listening_socket >= 0) {
      acceptor->assign(acceptor_protocol(options.listening_socket), options.listening_socket);
    } else {
      const tcp::endpoint endpoint(asio::ip::make_address(options.host), options.port);
      acceptor->open(endpoint.protocol());
      acceptor->set_option(asio::socket_base::reuse_address(true));
      acceptor->bind(endpoint);
      acceptor->listen(asio::socket_base::max_listen_connections);
    }
    retry.emplace(*contexts[0]);
    idle_check.emplace(*contexts[0]);
  }

  // The acceptor, the idle check and their flags live on the first loop only.
  void accept() {
    asio::io_context& target = *contexts[next++ % contexts.size()];
    accepting = true;
    acceptor->async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
      accepting = false;
      if (ec == asio::error::operation_aborted) {
        if (idling) end_idle();
        return;
      }
      if (idling) {
        // The client came in as the idle time ran out: serve it, and go on as before.
        idling = false;
        watch_idle(options.idle_timeout);
      }
      if (ec) {
        // Out of descriptors, most likely: wait for connections to close instead of spinning.
        retry->expires_after(std::chrono::milliseconds(50));
        retry->async_wait([this](beast::error_code e) {
          if (!e) accept();
        });
        return;
      }
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<Session>(std::move(socket), table, options, connections)->start();
      accept();
    });
  }

  void watch_idle(std::chrono::steady_clock::duration after) {
    idle_check->expires_after(after);
    idle_check->async_wait([this](beast::error_code ec) {
      if (!ec) check_idle();
    });
  }

  void check_idle() {
    using namespace std::chrono;
    if (connections.open() > 0) return watch_idle(std::min<steady_clock::duration>(options.idle_timeout, 1s));
    const auto quiet = steady_clock::now() - connections.quiet_since();
    if (quiet < options.idle_timeout) return watch_idle(options.idle_timeout - quiet);
    // Stop taking connections, but end only once the pending accept is back empty-handed:
    // it may already hold a client. Clients that come later wait in the listening socket's
    // queue, which outlives this process when systemd holds the socket.
    idling = true;
    if (accepting)
      acceptor->cancel();
    else
      end_idle();  // waiting to retry after a failed accept: nobody is let in meanwhile
  }

  void end_idle() {
    ended_idle = true;
    for (auto& ctx : contexts) ctx->stop();
  }

  std::atomic<std::shared_ptr<const Table>> table;
  ServerOptions options;
  // Before the loops: sessions still in them count themselves out when the loops go.
  Connections connections;
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
  std::optional<tcp::acceptor> acceptor;
  std::optional<asio::steady_timer> retry;
  std::optional<asio::steady_timer> idle_check;
  std::size_t next = 0;
  bool accepting = false;
  bool idling = false;
  std::atomic<bool> ended_idle{false};
  std::atomic<bool> stopped{false};
};

Server::Server(std::shared_ptr<const Table> table, ServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(table), std::move(options))) {}

Server::~Server() = default;

unsigned short Server::port() const { return impl_->acceptor->local_endpoint().port(); }

std::string Server::address() const {
  const tcp::endpoint endpoint = impl_->acceptor->local_endpoint();
  const std::string host = endpoint.address().to_string();
  const std::string port = ":" + std::to_string(endpoint.port());
  return endpoint.address().is_v6() ? "[" + host + "]" + port : host + port;
}

Server::Ending Server::run() {
  if (impl_->stopped) return Ending::stopped;
  asio::post(*impl_->contexts[0], [this] {
    impl_->accept();
    if (impl_->options.idle_timeout.count() > 0) {
      impl_->connections.mark_quiet();
      impl_->watch_idle(impl_->options.idle_timeout);
    }
  });
  std::vector<std::thread> others;
  for (std::size_t i = 1; i < impl_->contexts.size(); ++i)
    others.emplace_back([ctx = impl_->contexts[i].get()] { ctx->run(); });
  impl_->contexts[0]->run();
  for (auto& t : others) t.join();
  // Sessions still open hold sockets of these loops; they go with the loops.
  return impl_->ended_idle ? Ending::idle : Ending::stopped;
}

void Server::replace_table(std::shared_ptr<const Table> table) { impl_->table.store(std::move(table)); }

std::shared_ptr<const Table> Server::table() const { return impl_->table.load(); }

void Server::stop() {
  impl_->stopped = true;
  for (auto& ctx : impl_->contexts) ctx->stop();
}

}  // namespace locator
