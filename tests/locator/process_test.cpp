// The program as scripts/run starts it: its log lines, its default table, a clean stop on a
// signal, a refused bad start, 1,000 idle clients.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "process.h"

namespace locator::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The test runs once per stop signal, each time on a new child listening on port 0, so the system
// picks a free port and port() reads it back from the start line.
TEST(Program, AnswersFromItsDefaultTableAndStopsOnASignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    // --verbose is what puts a line for each request, with its status, into the log that is
    // searched below.
    Process p({"--listen", "127.0.0.1:0", "--verbose"});
    const unsigned short port = p.port();
    // A zero port means await saw no start line within 5 s, and every request after it would go to
    // port 0.
    ASSERT_NE(port, 0);
    Client client(port);
    Reply r = client.exchange(get("/locating/?m=13800138000&output=text"));
    EXPECT_EQ(r.body,
              "Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\nCity:北京\r\n"
              "AreaCode:010\r\nPostCode:\r\nCorp:中国移动\r\nCard:\r\n");
    // 12345 is too short for any prefix, yet the reply is still 200 with QueryResult:False in the
    // body, and the log check below needs exactly that 200.
    r = client.exchange(get("/locating/?m=12345&output=text"));
    EXPECT_NE(r.body.find("QueryResult:False\r\n"), std::string::npos);
    // wait() reaps the child and marks it exited, so the destructor sends no SIGKILL; 0 means the
    // program handled the signal and exited, where death by the signal would read as 128 plus its
    // number.
    p.signal(sig);
    EXPECT_EQ(p.wait(), 0);
    const std::string log = p.log();
    EXPECT_NE(log.find("GET /locating/?m=12345&output=text 200"), std::string::npos) << log;
    EXPECT_NE(log.find(sig == SIGTERM ? "stopped on SIGTERM" : "stopped on SIGINT"), std::string::npos) << log;
  }
}

// Without --verbose the log must hold exactly two lines, one of them the start line that port()
// waits for, and none for the /healthz request.
TEST(Program, QuietUnlessVerbose) {
  Process p({"--listen", "127.0.0.1:0"});
  Client client(p.port());
  EXPECT_EQ(client.exchange(get("/healthz")).status, 200);
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);
  const std::string log = p.log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// The scratch root carries this process's id, so two runs of the suite at once do not share
// layouts.
TEST(Program, FindsItsTableBesideItOrUnderShare) {
  const fs::path root = fs::temp_directory_path() / ("locator-layout-" + std::to_string(getpid()));
  // place copies the built program to the given path and writes the small test table at each given
  // path, creating directories as needed; an empty list leaves the program with no table anywhere.
  const auto place = [](const fs::path& program, const std::vector<fs::path>& tables) {
    fs::create_directories(program.parent_path());
    fs::copy_file(LOCATOR_EXE, program);
    for (const auto& table : tables) {
      fs::create_directories(table.parent_path());
      std::ofstream(table) << kTable;
    }
  };
  // The build tree: the table beside the program.
  place(root / "build/quorvin-locator", {root / "build/quorvin-locator.tsv"});
  // An installation: bin/ and share/quorvin/.
  place(root / "usr/bin/quorvin-locator", {root / "usr/share/quorvin/quorvin-locator.tsv"});
  // Both: the one beside the program wins.
  place(root / "both/bin/quorvin-locator",
        {root / "both/bin/quorvin-locator.tsv", root / "both/share/quorvin/quorvin-locator.tsv"});
  // Overwriting the share copy with text that is not a table makes this case fail at start if the
  // program reads share/ instead of the copy beside it.
  std::ofstream(root / "both/share/quorvin/quorvin-locator.tsv") << "not a table\n";
  // Started through a link, the program still looks from where it really is.
  fs::create_directories(root / "links");
  // links/ holds no table, so the program can only find usr/share/... by resolving the link to
  // usr/bin first.
  fs::create_symlink(root / "usr/bin/quorvin-locator", root / "links/quorvin-locator");

  struct Case {
    fs::path program, table;
  };
  const Case cases[] = {
      {root / "build/quorvin-locator", root / "build/quorvin-locator.tsv"},
      {root / "usr/bin/quorvin-locator", root / "usr/share/quorvin/quorvin-locator.tsv"},
      {root / "both/bin/quorvin-locator", root / "both/bin/quorvin-locator.tsv"},
      {root / "links/quorvin-locator", root / "usr/share/quorvin/quorvin-locator.tsv"},
  };
  for (const auto& c : cases) {
    // in_child stays empty, so the child gets only the output redirection and the descriptor
    // limit.
    Process p(Launch{.args = {"--listen", "127.0.0.1:0"}, .program = c.program.string()});
    Client client(p.port());
    // Only the small test table knows a card.
    EXPECT_NE(client.exchange(get("/locating/?m=18607550000")).body.find("Card:测试卡"), std::string::npos)
        << c.program;
    // The start line names the table that was chosen; the trailing comma keeps a longer path that
    // starts the same way from matching.
    EXPECT_NE(p.log().find("prefixes from " + c.table.string() + ","), std::string::npos) << p.log();
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
  }

  // No table in either place: one line naming both, and status 1.
  place(root / "bare/bin/quorvin-locator", {});
  // port() is not called: the program must exit before it ever listens, so only wait() and the log
  // are read.
  Process p(Launch{.args = {"--listen", "127.0.0.1:0"}, .program = (root / "bare/bin/quorvin-locator").string()});
  EXPECT_EQ(p.wait(), 1);
  EXPECT_NE(p.log().find("cannot start: no table at " + (root / "bare/bin/quorvin-locator.tsv").string() +
                         " nor at " + (root / "bare/share/quorvin/quorvin-locator.tsv").string() +
                         "; give one with --data FILE --no-default-table\n"),
            std::string::npos)
      << p.log();
  // remove_all deletes the symlink itself, not the program it points to.
  fs::remove_all(root);
}

TEST(Program, RefusesABadStart) {
  const fs::path dir = fs::temp_directory_path() / ("locator-bad-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string bad = (dir / "bad.tsv").string();
  std::ofstream(bad) << "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n"
                        "1380013\t北京\t北京\t010\t\t中国移动\t\n"
                        "1380014\t北京\t北京\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 2 goes with a malformed command line, and 1 with arguments that parse but cannot be
  // used: a bad or missing table, or an address that cannot be listened on.
  const Case cases[] = {
      {{"--listen", "127.0.0.1:0", "--data", bad}, 1, bad + ":3: expected 7 tab-separated fields"},
      {{"--listen", "127.0.0.1:0", "--data", (dir / "none.tsv").string()}, 1, "none.tsv: cannot open"},
      {{"--listen", "127.0.0.1"}, 2, "--listen: wants HOST:PORT"},
      {{"--listen", "256.0.0.1:0"}, 1, "cannot start on 256.0.0.1:0"},
      {{"--frobnicate"}, 2, "--frobnicate"},
  };
  for (const auto& c : cases) {
    Process p(c.args);
    EXPECT_EQ(p.wait(), c.status) << c.message;
    EXPECT_NE(p.log().find(c.message), std::string::npos) << p.log();
  }
  fs::remove_all(dir);
}

TEST(Program, ServesBesideAThousandIdleConnections) {
  // This process holds the client ends, so it needs more than the usual 1024 itself.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Below a hard limit of 2100 this process could not hold the 1,000 client sockets and its other
  // descriptors, so the test is skipped rather than failed.
  if (limit.rlim_max < 2100) GTEST_SKIP() << "hard descriptor limit too low: " << limit.rlim_max;
  // The child inherits this limit, but the Process constructor lowers its soft limit to 512 after
  // fork, so the program still has to raise its own.
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  Process p({"--listen", "127.0.0.1:0"});
  const unsigned short port = p.port();
  net::io_context io;
  std::vector<tcp::socket> idle;
  // A connect can finish as soon as the kernel queues the connection, before the program accepts
  // it, so the writes on idle sockets below are what show the connections were really accepted.
  for (int i = 0; i < 1000; ++i) {
    idle.emplace_back(io);
    idle.back().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  }
  Client client(port);
  EXPECT_EQ(client.exchange(get("/locating/?m=13800138000")).status, 200);
  // The idle ones are served too, once they speak.
  const std::string request = get("/healthz");
  // The first and the last held socket each send a request, so both the oldest and the newest of
  // the thousand must be read and answered.
  net::write(idle.front(), net::buffer(request));
  net::write(idle.back(), net::buffer(request));
  for (auto* s : {&idle.front(), &idle.back()}) {
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(*s, buffer, res);
    EXPECT_EQ(res.result_int(), 200u);
  }
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);
}

}  // namespace
}  // namespace locator::test
