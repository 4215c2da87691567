// The program with tables of the user's: laid over the shipped one, refused whole when one of
// them is malformed, and read again on SIGHUP while clients keep asking.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "data_files.h"
#include "process.h"

namespace locator::test {
namespace {

using namespace std::chrono_literals;

// Sends one number in text form and returns only the body, so callers compare or search its
// CRLF-separated lines.
std::string ask_text(Client& client, std::string_view number) {
  return client.exchange(get("/locating/?m=" + std::string(number) + "&output=text")).body;
}

TEST(ProgramTables, LaysTheUsersTablesOverTheShippedOneInOrder) {
  TempDir dir("program");
  const std::string dat =
      dir.write("phone.dat", phone_dat("2302", {"广东|深圳|518000|0755"}, {{1990000, 0, 5}, {1540000, 0, 7}}));
  // The CSV gives only city and postcode, so for 1990000 the province and area code still come
  // from the .dat beneath it.
  const std::string csv = dir.write("fix.csv", "prefix,city,zip\n1990000,广州,510000\n");
  Process p({"--listen", "127.0.0.1:0", "--data", dat, "--data", csv});
  Client client(p.port());
  EXPECT_EQ(ask_text(client, "19900000000"),
            "Mobile:19900000000\r\nQueryResult:True\r\nProvince:广东\r\nCity:广州\r\nAreaCode:0755\r\n"
            "PostCode:510000\r\nCorp:中国联通\r\nCard:虚拟运营商\r\n");
  // 13800138000 is in neither user table, so its answer comes from the shipped table.
  EXPECT_NE(ask_text(client, "13800138000").find("City:北京\r\n"), std::string::npos);  // the shipped table
  EXPECT_NE(ask_text(client, "15400000000").find("Corp:中国广电\r\n"), std::string::npos);
  const Reply about = client.exchange(get("/about"));
  EXPECT_EQ(about.status, 200);
  // Matching the closing brace pins the row count of each entry, and the closing bracket after the
  // CSV entry pins it as the last in the list.
  EXPECT_NE(about.body.find("\"file\":\"" + dat + "\",\"format\":\"phone.dat\",\"version\":\"2302\",\"rows\":2}"),
            std::string::npos)
      << about.body;
  EXPECT_NE(about.body.find("\"file\":\"" + csv + "\",\"format\":\"csv\",\"version\":null,\"rows\":1}]"),
            std::string::npos)
      << about.body;
  // The log lists the tables in the order they are laid down, the shipped one first.
  EXPECT_NE(p.log().find("prefixes from " + std::string(LOCATOR_DATA) + ", " + dat + ", " + csv), std::string::npos)
      << p.log();

  // With --no-default-table only the .dat is loaded: the shipped prefix finds nothing, and 1990000
  // keeps the .dat's own city with no CSV over it.
  Process alone({"--listen", "127.0.0.1:0", "--no-default-table", "--data", dat});
  Client alone_client(alone.port());
  EXPECT_NE(ask_text(alone_client, "13800138000").find("QueryResult:False"), std::string::npos);
  EXPECT_NE(ask_text(alone_client, "19900000000").find("City:深圳\r\n"), std::string::npos);
  // The count of 2 is the .dat's two index entries.
  EXPECT_NE(alone_client.exchange(get("/about")).body.find("\"prefixes\":{\"valid\":2,"), std::string::npos);
}

TEST(ProgramTables, AMalformedTableStopsTheStartNamingWhere) {
  const std::string header = "prefix,province,city\n";
  const std::vector<std::string> records = {"北京|北京|100000|010"};
  const std::string dat = phone_dat("2302", records, {{1380013, 0, 1}});
  // An index entry is 9 bytes and the file ends with its only entry, so index is where that entry
  // starts; the messages place the record offset at index+4, the carrier type at index+8, and the
  // records between byte 8 and index.
  const std::size_t index = dat.size() - 9;  // the one index entry
  // The same file with its record's NUL byte left out.
  std::string unterminated = dat.substr(0, index - 1) + dat.substr(index);
  // Dropping one byte before the index moves it down by one, so the index offset, whose low byte
  // is byte 4, is patched; writing that byte alone is enough while the offset fits in it.
  unterminated[4] = static_cast<char>(index - 1);
  struct Case {
    std::string name, bytes, error;  // error after "FILE"
  };
  // Text tables are reported by line number and .dat files by byte offset, each after the file
  // name.
  const Case cases[] = {
      {"header.csv", "province,city\n1380013,北京\n", ":1: no prefix column (prefix or 号段) in the column header"},
      {"twice.csv", "prefix,城市,city\n", ":1: the column header names \"city\" twice"},
      {"short.csv", header + "1380013,北京,北京\n1380014,北京\n", ":3: expected 3 comma-separated fields, found 2"},
      {"quote.csv", header + "1380013,\"北京,北京\n", ":2: a quote is left open"},
      {"six.csv", header + "138001,北京,北京\n", ":2: prefix \"138001\" is not 7 digits in 1000000-1999999"},
      {"two.csv", header + "2380013,北京,北京\n", ":2: prefix \"2380013\" is not 7 digits in 1000000-1999999"},
      {"again.csv", header + "1380013,北京,北京\n1380014,北京,北京\n1380013,河北,石家庄\n",
       ":4: prefix 1380013 appears twice with different values"},
      {"code.csv", "prefix,areacode\n1380013,01O\n", ":2: area code \"01O\" is not digits"},
      {"gbk.csv", to_gb18030(header + "1380013,北京,北京\n") + "1380014,\x81\x20,x\n", ":3: not UTF-8 nor GB18030 text"},
      {"own.tsv", "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n1380013\t北京\n",
       ":2: expected 7 tab-separated fields, found 2"},
      {"empty.csv", "", ":1: no column header"},
      {"index.dat", dat.substr(0, 4) + std::string("\xff\x00\x00\x00", 4) + dat.substr(8),
       ": byte 4: index offset 255 lies outside the file of " + std::to_string(dat.size()) + " bytes"},
      {"cut.dat", dat.substr(0, dat.size() - 4), ": byte " + std::to_string(index) + ": index entry of 5 bytes, short of 9"},
      {"offset.dat", phone_dat("2302", records, {{1380013, 4000, 1}}),
       ": byte " + std::to_string(index + 4) + ": record offset 4000 lies outside the records (bytes 8 to " + std::to_string(index) + ")"},
      {"prefix.dat", phone_dat("2302", records, {{2000000, 0, 1}}),
       ": byte " + std::to_string(index) + ": prefix 2000000 is not 7 digits in 1000000-1999999"},
      {"type.dat", phone_dat("2302", records, {{1380013, 0, 8}}),
       ": byte " + std::to_string(index + 8) + ": carrier type 8 is not 1 to 7"},
      {"nul.dat", unterminated, ": byte 8: record without its NUL byte"},
      {"fields.dat", phone_dat("2302", {"北京|北京|010"}, {{1380013, 0, 1}}),
       ": byte 8: record of 3 fields, expected province|city|postcode|areacode"},
      {"again.dat", phone_dat("2302", records, {{1380013, 0, 1}, {1380013, 0, 2}}),
       ": byte " + std::to_string(index + 9) + ": prefix 1380013 appears twice with different values"},
  };
  TempDir dir("malformed");
  const std::string good = dir.write("good.csv", header + "1380013,北京,北京\n");
  for (const auto& c : cases) {
    const std::string file = dir.write(c.name, c.bytes);
    // The good table first: no table of the lot is used when one is bad.
    Process p({"--listen", "127.0.0.1:0", "--no-default-table", "--data", good, "--data", file});
    EXPECT_EQ(p.wait(), 1) << c.name;
    // The message must name the bad file, since the good table came first and parsed.
    EXPECT_NE(p.log().find("cannot start: bad data file: " + file + c.error), std::string::npos)
        << c.name << ": " << p.log();
  }
}

// Clients on keep-alive connections asking one number over and over, each answer kept.
class SteadyClients {
 public:
  // Each thread opens its own Client and asks until stop_ is set; every reply counts in answers_,
  // a reply other than 200 counts as failed, and an exception ends that thread with one more
  // failure and no reconnect.
  SteadyClients(unsigned short port, int count) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this, port] {
        try {
          Client client(port);
          while (!stop_) {
            const Reply r = client.exchange(get("/locating/?m=19900000000&output=json"));
            std::lock_guard lock(mutex_);
            ++answers_;
            if (r.status != 200) ++failed_;
            else seen_.insert(r.body);
          }
        } catch (const std::exception&) {
          ++failed_;
        }
      });
  }
  // The destructor joins every thread, so none can outlive the members it writes to.
  ~SteadyClients() { stop(); }
  void stop() {
    // Threads read stop_ only between exchanges, so stop() waits for each thread's request in
    // flight to be answered.
    stop_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  // Waits, with a generous deadline, until some client got an answer holding `text`.
  bool await(std::string_view text) {
    // Checks every distinct body seen since the last forget(), every 5 ms, for up to 20 s.
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      {
        std::lock_guard lock(mutex_);
        for (const auto& body : seen_)
          if (body.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  std::set<std::string> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  // answers() counts every reply since the clients started, failed ones included, and forget()
  // does not reset it.
  long answers() const { return answers_; }
  int failed() const { return failed_; }

 private:
  std::mutex mutex_;
  std::set<std::string> seen_;
  std::atomic<long> answers_{0};
  std::atomic<int> failed_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

TEST(ProgramTables, ReloadsOnSighupWithoutAFailedRequest) {
  TempDir dir("reload");
  const std::string table = dir.write("mine.csv", "prefix,city\n1990000,广州\n");
  // Only the user's CSV lies over the shipped table, so Province is empty until the new table
  // supplies one.
  Process p({"--listen", "127.0.0.1:0", "--threads", "2", "--data", table});
  const unsigned short port = p.port();
  ASSERT_NE(port, 0);
  SteadyClients clients(port, 4);
  // The first answers must arrive before the signal, so the reload happens while the clients are
  // busy.
  ASSERT_TRUE(clients.await("\"City\":\"广州\""));

  // A good table: every answer is the old one or the new one, never a mix, and the new one comes.
  dir.write("mine.csv", "prefix,province,city\n1990000,广东,深圳\n");
  p.signal(SIGHUP);
  EXPECT_TRUE(clients.await("\"City\":\"深圳\"")) << p.log();
  // The parentheses make the whole line the capture group, so a non-empty result means the line
  // was logged and an empty one means await timed out.
  EXPECT_NE(p.await("(reloaded on SIGHUP: 550600 prefixes)"), "");
  // seen() holds every distinct body since the start, so each must be wholly the old answer or
  // wholly the new one.
  for (const auto& body : clients.seen())
    EXPECT_TRUE(body.find("\"Province\":\"\",\"City\":\"广州\"") != std::string::npos ||
                body.find("\"Province\":\"广东\",\"City\":\"深圳\"") != std::string::npos)
        << body;

  // A broken one: logged, and the answers stay.
  dir.write("mine.csv", "prefix,province,city\n1990000,广东\n");
  p.signal(SIGHUP);
  // This line shows the failed reload was handled before the answers are checked.
  EXPECT_NE(p.await("(reload on SIGHUP failed, answering from the tables as before: " + table +
                    ":2: expected 3 comma-separated fields, found 2)"),
            "");
  // Clearing the seen bodies and then waiting for 100 more answers limits the check to replies
  // given after the failed reload.
  clients.forget();
  const long before = clients.answers();
  while (clients.answers() < before + 100) std::this_thread::sleep_for(1ms);
  for (const auto& body : clients.seen()) EXPECT_NE(body.find("\"City\":\"深圳\""), std::string::npos) << body;

  clients.stop();
  // No failure at all across both reloads, the broken one included.
  EXPECT_EQ(clients.failed(), 0);
  EXPECT_GT(clients.answers(), 100);
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);
}

}  // namespace
}  // namespace locator::test
