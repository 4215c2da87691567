// The real server on a free loopback port: keep-alive, HEAD, pipelining, and bad clients,
// each of which must get an answer or be dropped, never hang or crash the server.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>

#include "support.h"

namespace locator::test {
namespace {

using namespace std::chrono_literals;

TEST(Server, KeepAliveHeadAndPipelining) {
  RunningServer server;
  Client client(server.port());
  Reply r = client.exchange(get("/locating/?m=13800138000&output=text"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(r.body.rfind("Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\n", 0), 0u);

  client.send("HEAD /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
  r = client.read(true);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");

  // Three requests in one write are answered in order on the same connection.
  client.send(get("/locating/?m=12345") + post("/locating/batch", "13800138000\n") + get("/nowhere"));
  EXPECT_NE(client.read().body.find("QueryResult:False"), std::string::npos);
  r = client.read();
  EXPECT_EQ(r.content_type, "application/x-ndjson; charset=utf-8");
  EXPECT_NE(r.body.find("\"QueryResult\":true"), std::string::npos);
  EXPECT_EQ(client.read().status, 404);

  r = client.exchange("PUT /locating/ HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(r.status, 405);
  EXPECT_EQ(r.allow, "GET, HEAD");

  // A client that asks for the end of the connection gets it after the answer.
  r = client.exchange("GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(r.connection, "close");
  EXPECT_TRUE(client.closed_by_server());
}

TEST(Server, KeepsTheConnectionAsTheClientAsks) {
  RunningServer server;
  struct Case {
    std::string request, connection;
    bool kept;
  };
  const Case cases[] = {
      {"GET /healthz HTTP/1.1\r\n\r\n", "", true},
      {"GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n", "close", false},
      {"GET /healthz HTTP/1.0\r\n\r\n", "close", false},
      // HTTP/1.0 closes unless told otherwise, so keeping it must be said.
      {"GET /healthz HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "keep-alive", true},
      {"HEAD /healthz HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "keep-alive", true},
  };
  for (const auto& c : cases) {
    Client client(server.port());
    client.send(c.request);
    const Reply r = client.read(c.request.starts_with("HEAD"));
    EXPECT_EQ(r.status, 200) << c.request;
    EXPECT_EQ(r.connection, c.connection) << c.request;
    if (c.kept)
      EXPECT_EQ(client.exchange(get("/healthz")).status, 200) << c.request;
    else
      EXPECT_TRUE(client.closed_by_server()) << c.request;
  }
}

TEST(Server, OversizedAndMalformedRequests) {
  ServerOptions options;
  options.request_timeout = 2s;
  RunningServer server(options);
  const std::string megabyte(1 << 20, '1');
  struct Case {
    std::string name, request;
    int status;
  };
  const Case cases[] = {
      {"long request line", get("/locating/?m=" + std::string(9000, '1')), 431},
      {"number of 1 MB", get("/locating/?m=" + megabyte), 431},
      {"long header", "GET /healthz HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n", 431},
      {"batch body of 1 MB", post("/locating/batch", megabyte), 413},
      {"NUL in the request line", std::string("GET /locating/?m=138\0" "00 HTTP/1.1\r\n\r\n", 31), 400},
      {"NUL in a header", std::string("GET / HTTP/1.1\r\nX: a\0b\r\n\r\n", 26), 400},
      {"not HTTP", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 400},
      {"bad content length", "POST /locating/batch HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    Client client(server.port());
    const Reply r = client.exchange(c.request);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.connection, "close") << c.name;
    EXPECT_FALSE(r.body.empty()) << c.name;
  }
  // Still serving.
  Client client(server.port());
  EXPECT_EQ(client.exchange(get("/healthz")).status, 200);
}

TEST(Server, ContinueBeforeABatchBody) {
  RunningServer server;
  Client client(server.port());
  client.send("POST /locating/batch HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 12\r\n\r\n");
  EXPECT_EQ(client.read().status, 100);
  client.send("13800138000\n");
  EXPECT_NE(client.read().body.find("\"QueryResult\":true"), std::string::npos);
}

TEST(Server, SlowClientIsDropped) {
  ServerOptions options;
  options.request_timeout = 300ms;
  RunningServer server(options);
  Client client(server.port());
  // One byte every 100 ms keeps the line busy; the request as a whole must still come in time.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string request = get("/locating/?m=13800138000");
    for (char c : request) {
      if (done) return;
      boost::system::error_code ec;
      net::write(client.socket(), net::buffer(&c, 1), ec);
      if (ec) return;
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(client.closed_by_server());
  const auto waited = std::chrono::steady_clock::now() - start;
  done = true;
  trickle.join();
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 2500ms);  // the request would have taken 5 s

  // An idle kept-alive connection goes the same way.
  Client idle(server.port());
  EXPECT_EQ(idle.exchange(get("/healthz")).status, 200);
  EXPECT_TRUE(idle.closed_by_server());
}

TEST(Server, StopsAfterTheIdleTimeWithNoConnectionOpen) {
  ServerOptions options;
  options.idle_timeout = 300ms;
  RunningServer server(options);
  {
    // An open connection is not idle, however quiet, and is still served after the idle time.
    Client client(server.port());
    EXPECT_FALSE(server.ends_within(600ms));
    EXPECT_EQ(client.exchange(get("/healthz")).status, 200);
  }
  const auto closed = std::chrono::steady_clock::now();
  ASSERT_TRUE(server.ends_within(5s));
  const auto waited = std::chrono::steady_clock::now() - closed;
  EXPECT_EQ(server.ending(), Server::Ending::idle);
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 2s);
}

// The service run as systemd runs it: the socket outlives each server, and a server is started
// whenever a client waits on it. Clients come at random gaps around the idle time, so some
// arrive just as a server stops, and some connect and keep silent for longer than the idle
// time before they ask; every one must be answered.
TEST(Server, LosesNoClientAcrossIdleStops) {
  net::io_context io;
  tcp::acceptor socket(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const unsigned short port = socket.local_endpoint().port();
  std::atomic<bool> done{false};
  std::atomic<int> starts{0};
  std::thread supervisor([&] {
    while (!done) {
      pollfd waiting{socket.native_handle(), POLLIN, 0};
      if (poll(&waiting, 1, 20) != 1) continue;
      ServerOptions options;
      options.listening_socket = dup(socket.native_handle());
      options.idle_timeout = 20ms;
      options.threads = 2;
      Server server(shared_small_table(), options);
      ++starts;
      if (server.run() != Server::Ending::idle) ADD_FAILURE() << "server ended for another reason";
    }
  });
  std::mt19937 random(1);
  std::uniform_int_distribution<int> gap_us(0, 40000);
  int answered = 0;
  for (int i = 0; i < 150; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
    try {
      Client client(port);
      if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
      answered += client.exchange(get("/healthz")).status == 200;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "request " << i << ": " << e.what();
    }
  }
  done = true;
  supervisor.join();
  EXPECT_EQ(answered, 150);
  EXPECT_GE(starts, 10);  // the stops really happened
}

}  // namespace
}  // namespace locator::test
