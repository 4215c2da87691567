// The command line read in-process: what each option sets, and that every bad argument ends
// the start with status 2 and a reason, before anything is opened.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "command_line.h"

namespace locator::test {
namespace {

using namespace std::chrono_literals;

// Holds either the parsed Command or the exit status the parser chose, together with everything
// written to each stream. Tests check both, so a refusal is shown to write its reason to err and
// nothing to out.
struct Outcome {
  std::variant<Command, int> result;
  std::string out, err;
};

// read_command_line takes argc and argv as main receives them, so the program name is put first as
// argv[0]. The string streams catch all its output, so no test writes to the terminal.
Outcome read(std::vector<const char*> args) {
  args.insert(args.begin(), "quorvin-locator");
  std::ostringstream out, err;
  auto result = read_command_line(static_cast<int>(args.size()), args.data(), out, err);
  return {std::move(result), out.str(), err.str()};
}

// With no argument, the command listens on loopback at kDefaultPort, with a 10 s request timeout,
// threads at 0, no data file, and no idle timeout at all (unset, not zero).
TEST(CommandLine, Defaults) {
  const Outcome o = read({});
  ASSERT_TRUE(std::holds_alternative<Command>(o.result)) << o.err;
  const Command& c = std::get<Command>(o.result);
  EXPECT_EQ(c.server.host, "127.0.0.1");
  EXPECT_EQ(c.server.port, kDefaultPort);
  EXPECT_EQ(c.server.request_timeout, 10s);
  EXPECT_EQ(c.server.threads, 0u);
  EXPECT_TRUE(c.data_files.empty());
  EXPECT_FALSE(c.no_default_table);
  EXPECT_FALSE(c.verbose);
  EXPECT_FALSE(c.idle_timeout.has_value());
}

TEST(CommandLine, IdleTimeoutInSeconds) {
  struct Case {
    const char* arg;
    std::chrono::milliseconds idle;
  };
  // Fractions of a second are kept to the millisecond: "1.25" gives 1250 ms. "0.0001" is 0.1 ms
  // yet is expected as 1 ms, so a positive value is not rounded down to zero. The top of the
  // range, 31536000 s, is accepted; one more is refused in the error cases.
  const Case cases[] = {
      {"0", 0ms}, {"600", 600s}, {"0.3", 300ms}, {"1.25", 1250ms}, {"0.0001", 1ms}, {"31536000", 31536000s},
  };
  for (const auto& c : cases) {
    const Outcome o = read({"--idle-timeout", c.arg});
    ASSERT_TRUE(std::holds_alternative<Command>(o.result)) << c.arg << ": " << o.err;
    EXPECT_EQ(std::get<Command>(o.result).idle_timeout, c.idle) << c.arg;
  }
}

TEST(CommandLine, ListenAddresses) {
  struct Case {
    const char* arg;
    std::string host;
    unsigned short port;
  };
  // The port is read after the last colon, so the unbracketed "::1:8086" still gives host ::1 and
  // port 8086. Brackets are stripped from the host. Port 0 and 65535 are both accepted as they
  // stand.
  const Case cases[] = {
      {"0.0.0.0:9000", "0.0.0.0", 9000},
      {"127.0.0.1:0", "127.0.0.1", 0},
      {"127.0.0.1:65535", "127.0.0.1", 65535},
      {"[::1]:8086", "::1", 8086},
      {"::1:8086", "::1", 8086},
      {"localhost:80", "localhost", 80},
  };
  for (const auto& c : cases) {
    const Outcome o = read({"--listen", c.arg});
    ASSERT_TRUE(std::holds_alternative<Command>(o.result)) << c.arg << ": " << o.err;
    EXPECT_EQ(std::get<Command>(o.result).server.host, c.host) << c.arg;
    EXPECT_EQ(std::get<Command>(o.result).server.port, c.port) << c.arg;
  }
}

TEST(CommandLine, EveryOption) {
  // Both "--opt value" and "--opt=value" forms are used. --data may repeat, keeping order, and a
  // file name with a space stays one name.
  const Outcome o = read({"--listen=127.0.0.2:1234", "--data", "my table.tsv", "--verbose", "--data=phone.dat",
                          "--request-timeout-ms", "250", "--threads", "3", "--no-default-table"});
  ASSERT_TRUE(std::holds_alternative<Command>(o.result)) << o.err;
  const Command& c = std::get<Command>(o.result);
  EXPECT_EQ(c.server.host, "127.0.0.2");
  EXPECT_EQ(c.server.port, 1234);
  EXPECT_EQ(c.data_files, (std::vector<std::string>{"my table.tsv", "phone.dat"}));
  EXPECT_TRUE(c.no_default_table);
  EXPECT_TRUE(c.verbose);
  EXPECT_EQ(c.server.request_timeout, 250ms);
  EXPECT_EQ(c.server.threads, 3u);
}

TEST(CommandLine, BadArgumentsGiveStatusTwoAndSayWhy) {
  struct Case {
    std::vector<const char*> args;
    std::string says;
  };
  // Each case gives only a part of the message that must appear. The first case fixes the full
  // wording, and the rest rely on it. "--no-default-table" alone is refused because no table would
  // be left to answer from.
  const Case cases[] = {
      {{"--listen", "127.0.0.1"}, "--listen: wants HOST:PORT, got \"127.0.0.1\""},
      {{"--listen", ":8086"}, "wants HOST:PORT"},
      {{"--listen", "127.0.0.1:65536"}, "wants HOST:PORT"},
      {{"--listen", "127.0.0.1:80x"}, "wants HOST:PORT"},
      {{"--listen", "127.0.0.1:"}, "wants HOST:PORT"},
      {{"--listen"}, "--listen"},
      {{"--request-timeout-ms", "0"}, "--request-timeout-ms"},
      {{"--request-timeout-ms", "ten"}, "--request-timeout-ms"},
      {{"--threads", "257"}, "--threads"},
      {{"--threads", "-1"}, "--threads"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"serve"}, "serve"},
      {{"--data", "a.tsv", "b.tsv"}, "b.tsv"},  // one file per --data, so a stray word is not a table
      {{"--no-default-table"}, "--no-default-table leaves no table: give at least one --data FILE"},
      {{"--idle-timeout", "-1"}, "--idle-timeout: wants seconds from 0 to 31536000, got \"-1\""},
      {{"--idle-timeout", "ten"}, "wants seconds"},
      {{"--idle-timeout", "nan"}, "wants seconds"},
      {{"--idle-timeout", "inf"}, "wants seconds"},
      {{"--idle-timeout", "31536001"}, "wants seconds"},
      {{"--idle-timeout", "1s"}, "wants seconds"},
  };
  // Every refusal must give status 2, name its cause, point to --help, and write nothing to out.
  for (const auto& c : cases) {
    const Outcome o = read(c.args);
    ASSERT_TRUE(std::holds_alternative<int>(o.result)) << c.says;
    EXPECT_EQ(std::get<int>(o.result), 2) << c.says;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

// Help is not a refusal: it returns 0, writes only to out, names each option, and shows the
// default address with kDefaultPort.
TEST(CommandLine, HelpNamesEveryOptionAndTheDefaultAddress) {
  for (const char* flag : {"--help", "-h"}) {
    const Outcome o = read({flag});
    ASSERT_TRUE(std::holds_alternative<int>(o.result));
    EXPECT_EQ(std::get<int>(o.result), 0);
    EXPECT_EQ(o.err, "");
    for (const std::string option :
         {"--listen", "--data", "--no-default-table", "--verbose", "--request-timeout-ms", "--threads", "--idle-timeout", "--help"})
      EXPECT_NE(o.out.find(option), std::string::npos) << option << " in\n" << o.out;
    EXPECT_NE(o.out.find("127.0.0.1:" + std::to_string(kDefaultPort)), std::string::npos) << o.out;
  }
}

TEST(CommandLine, LookupSharesTheTableOptionsOnEitherSide) {
  // Table options given before or after "lookup" apply the same way. The other words after
  // "lookup" become input files in order, with "-" kept as given. The format is csv when none is
  // asked for.
  for (const auto& args : {std::vector<const char*>{"--data", "a.csv", "--no-default-table", "lookup", "x.txt", "-"},
                           std::vector<const char*>{"lookup", "--data", "a.csv", "x.txt", "--no-default-table", "-"}}) {
    const Outcome o = read(args);
    ASSERT_TRUE(std::holds_alternative<Command>(o.result)) << o.err;
    const Command& c = std::get<Command>(o.result);
    ASSERT_TRUE(c.lookup.has_value());
    EXPECT_EQ(c.data_files, std::vector<std::string>{"a.csv"});
    EXPECT_TRUE(c.no_default_table);
    EXPECT_EQ(c.lookup->files, (std::vector<std::string>{"x.txt", "-"}));
    EXPECT_EQ(c.lookup->batch.format, OutputFormat::csv);
  }
  // Without the "lookup" word no lookup is set, so the server is what runs.
  EXPECT_FALSE(std::get<Command>(read({}).result).lookup.has_value());
}

TEST(CommandLine, LookupColumnByNumberOrName) {
  // A numeric --column sets column_index. A name sets column_name and leaves column_index at 0, so
  // the two forms stay apart.
  const Outcome by_number = read({"lookup", "--column", "3", "--format", "tsv", "-o", "out.tsv", "--force"});
  ASSERT_TRUE(std::holds_alternative<Command>(by_number.result)) << by_number.err;
  const LookupCommand& n = *std::get<Command>(by_number.result).lookup;
  EXPECT_EQ(n.batch.column_index, 3u);
  EXPECT_EQ(n.batch.format, OutputFormat::tsv);
  EXPECT_EQ(n.output, "out.tsv");
  EXPECT_TRUE(n.force);
  const Outcome by_name = read({"lookup", "--column", "手机", "--format", "ndjson", "--quiet"});
  ASSERT_TRUE(std::holds_alternative<Command>(by_name.result)) << by_name.err;
  const LookupCommand& m = *std::get<Command>(by_name.result).lookup;
  EXPECT_EQ(m.batch.column_name, "手机");
  EXPECT_EQ(m.batch.column_index, 0u);
  EXPECT_EQ(m.batch.format, OutputFormat::ndjson);
  EXPECT_TRUE(m.quiet);
}

TEST(CommandLine, LookupRefusesWithStatusTwo) {
  // Lookup refuses column 0, an unknown format, the server's own options (--listen and --threads),
  // and --no-default-table without --data. Each case has at least two words, so args[1] can label
  // a failure.
  const std::vector<const char*> bad[] = {
      {"lookup", "--column", "0"}, {"lookup", "--format", "xml"}, {"lookup", "--listen", "127.0.0.1:1"},
      {"lookup", "--threads", "2"}, {"lookup", "--no-default-table"}};
  for (const auto& args : bad) {
    const Outcome o = read(args);
    ASSERT_TRUE(std::holds_alternative<int>(o.result)) << args[1];
    EXPECT_EQ(std::get<int>(o.result), 2) << args[1];
    EXPECT_NE(o.err, "") << args[1];
  }
}

}  // namespace
}  // namespace locator::test
