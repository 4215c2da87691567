// Loading the table: what a good file gives, how a bad one is refused, and what the table
// made from libphonenumber at build time answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "answer.h"
#include "support.h"

namespace locator {
namespace {

// Turns a miss from locate into an exception naming the number, so a test that expects a hit fails
// with a readable message instead of dereferencing null. locate takes a caller-owned string as
// working space, and here that string is local to each call.
const Record& found(const Table& t, std::string_view number) {
  std::string scratch;
  const Record* r = locate(t, number, scratch);
  if (!r) throw std::runtime_error("not found: " + std::string(number));
  return *r;
}

// The small table has three prefix rows. 13800130000 hits 1380013, and 18607559999 hits 1860755,
// the row that carries a post code. 1380012 has no row, and a number starting with 2 gives a
// prefix above the 1000000-1999999 range that parse accepts.
TEST(Table, LoadsRowsAndSharesRecords) {
  const Table& t = test::small_table();
  EXPECT_EQ(t.prefix_count(), 3u);
  EXPECT_EQ(found(t, "13800130000").city, "北京");
  EXPECT_EQ(found(t, "18607559999").post_code, "518000");
  std::string scratch;
  EXPECT_EQ(locate(t, "13800120000", scratch), nullptr);  // the neighbouring prefix
  EXPECT_EQ(locate(t, "23800130000", scratch), nullptr);  // outside the index

  // Appending a row whose fields equal those of 1380013 raises the prefix count to four. The
  // record count stays at three, so prefixes with identical values point at one shared record.
  const std::string text = std::string(test::kTable) + "1380014\t北京\t北京\t010\t\t中国移动\t\n";
  EXPECT_EQ(Table::parse(text, "t").record_count(), 3u);  // same fields, one record
}

TEST(Table, MalformedFilesNameTheLine) {
  const std::string header = "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n";
  const std::string good = "1380013\t北京\t北京\t010\t\t中国移动\t\n";
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"", "bad.tsv:1: no column header"},
      {"# only a comment\n", "bad.tsv:1: no column header"},
      {"province\tcity\n" + good, "bad.tsv:1: no prefix column (prefix or 号段) in the column header"},
      {"prefix\tcity\n" + good, "bad.tsv:2: expected 2 tab-separated fields, found 7"},
      {header + "1380013\t北京\t北京\t010\t\t中国移动\n", "bad.tsv:2: expected 7 tab-separated fields, found 6"},
      {header + good + "1380014\t北京\t北京\t010\t\t中国移动\t\t\n", "bad.tsv:3: expected 7 tab-separated fields, found 8"},
      {"# c\n\n" + header + "138001\t\t\t\t\t\t\n", "bad.tsv:4: prefix \"138001\" is not 7 digits"},
      {header + "2380013\t\t\t\t\t\t\n", "bad.tsv:2: prefix \"2380013\" is not 7 digits in 1000000-1999999"},
      {header + "13800x3\t\t\t\t\t\t\n", "bad.tsv:2: prefix \"13800x3\""},
      {header + good + "1380013\t北京\t北京\t010\t\t中国联通\t\n", "bad.tsv:3: prefix 1380013 appears twice with different values"},
      {header + "1380013\t\t\t01O\t\t\t\n", "bad.tsv:2: area code \"01O\" is not digits"},
      {header + "1380013\t\t\t\t51800a\t\t\n", "bad.tsv:2: post code \"51800a\" is not digits"},
      {header + "1380013\t\xFF\t\t\t\t\t\n", "bad.tsv:2: not UTF-8 nor GB18030 text"},
      {header + "1380013\t\t\t\t\t\x01\t\n", "bad.tsv:2: corp holds a control character"},
  };
  // rfind(c.error, 0) == 0 is a starts-with test, so a case may give only the beginning of a
  // longer message, as the "13800x3" case does.
  for (const auto& c : cases) {
    try {
      Table::parse(c.text, "bad.tsv");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

TEST(Table, LoadsAFileAndRefusesAMissingOne) {
  const auto dir = std::filesystem::temp_directory_path() / ("locator-table-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "t.tsv").string();
  std::ofstream(file) << test::kTable << "1380013\t\t\t\t\t\t\n";
  try {
    Table::load(file);
    ADD_FAILURE() << "a duplicate prefix was accepted";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), file + ":6: prefix 1380013 appears twice with different values");
  }
  std::ofstream(file) << test::kTable;
  EXPECT_EQ(Table::load(file).prefix_count(), 3u);
  EXPECT_THROW(Table::load((dir / "missing.tsv").string()), LoadError);
  EXPECT_THROW(Table::load(dir.string()), LoadError);  // a folder
  std::filesystem::remove_all(dir);
}

// The table made at build time from libphonenumber and our own tables.
class BuiltTable : public ::testing::Test {
 protected:
  // The function-local static loads the table at LOCATOR_DATA once, on first use, and every test
  // in the fixture reuses it. This matters because the scans below call it across 700000 prefixes.
  static const Table& table() {
    static const Table t = Table::load(LOCATOR_DATA);
    return t;
  }
};

// An empty expected field means the built table leaves that field empty for the block.
TEST_F(BuiltTable, KnownNumbers) {
  struct Case {
    std::string_view number, province, city, area_code, corp;
  };
  const Case cases[] = {
      {"13800138000", "北京", "北京", "010", "中国移动"},
      {"13300040000", "", "", "", "中国电信"},  // placed nowhere by the geocoder
      {"19200000000", "", "", "", "中国广电"},
      {"17030000000", "", "", "", "中国移动"},  // 1703: a virtual operator on 移动
      {"17040000000", "", "", "", "中国联通"},
      {"17000000000", "北京", "北京", "010", "中国电信"},
      {"13490000000", "北京", "北京", "010", "中国电信"},  // the satellite blocks are 中国电信's
      {"13804140000", "辽宁", "本溪", "024", "中国移动"},  // 本溪 dials 沈阳's 024 since 2014
      {"13002760000", "山东", "济南", "0634", "中国联通"},  // the former 莱芜 keeps its own code
      {"13000000000", "山东", "济南", "0531", "中国联通"},
      {"13000020000", "安徽", "", "", "中国联通"},  // the divided 巢湖: no city, no code
  };
  for (const auto& c : cases) {
    const Record& r = found(table(), c.number);
    EXPECT_EQ(r.province, c.province) << c.number;
    EXPECT_EQ(r.city, c.city) << c.number;
    EXPECT_EQ(r.area_code, c.area_code) << c.number;
    EXPECT_EQ(r.corp, c.corp) << c.number;
  }
  std::string scratch;
  // These four numbers belong to blocks with no record, so locate must return null for each.
  for (std::string_view unallocated : {"14000000000", "15400000000", "17406000000", "12000000000"})
    EXPECT_EQ(locate(table(), unallocated, scratch), nullptr) << unallocated;
}

TEST_F(BuiltTable, TodaysCityNames) {
  // The geocoder's old names never reach an answer, and the cities that replaced them do.
  std::map<std::string, int> cities;
  std::string number;
  // Every prefix from 1300000 to 1999999 becomes an 11-digit number by appending four zeros, for
  // example 1380013 gives 13800130000. Each hit is counted under its "province|city" key. A record
  // with a city must also have an area code, and no name may keep a 市 or 省 suffix.
  for (long prefix = 1300000; prefix <= 1999999; ++prefix) {
    number = std::to_string(prefix) + "0000";
    std::string scratch;
    if (const Record* r = locate(table(), number, scratch)) {
      ++cities[r->province + "|" + r->city];
      if (!r->city.empty()) {
        EXPECT_FALSE(r->area_code.empty()) << number << " " << r->city;
      }
      EXPECT_FALSE(r->city.ends_with("市")) << r->city;
      EXPECT_FALSE(r->province.ends_with("省")) << r->province;
    }
  }
  for (const char* old : {"湖北|襄樊", "山东|莱芜", "安徽|巢湖", "贵州|毕节地区", "贵州|铜仁地区", "西藏|那曲地区"})
    EXPECT_EQ(cities.count(old), 0u) << old;
  for (const char* now : {"湖北|襄阳", "贵州|毕节", "贵州|铜仁", "山东|济南", "广东|深圳", "重庆|重庆"})
    EXPECT_GT(cities[now], 0) << now;
}

TEST_F(BuiltTable, AreaCodesOfMergedAndRejoinedCities) {
  // No prefix keeps a code its city no longer dials, and both of 济南's codes are in use.
  std::map<std::string, std::set<std::string>> codes;
  std::string scratch;
  // Area codes are collected per city name alone. Cities of the same name in different provinces
  // share one set, and blocks with no place collect under the empty name.
  for (long prefix = 1300000; prefix <= 1999999; ++prefix)
    if (const Record* r = locate(table(), std::to_string(prefix) + "0000", scratch)) codes[r->city].insert(r->area_code);
  EXPECT_EQ(codes["本溪"], std::set<std::string>{"024"});
  EXPECT_EQ(codes["济南"], (std::set<std::string>{"0531", "0634"}));
  for (const auto& [city, set] : codes) EXPECT_EQ(set.count("0565"), 0u) << city;
}

TEST_F(BuiltTable, SatelliteBlocksAreChinaTelecoms) {
  std::string scratch;
  for (std::string_view block : {"1349", "17400", "17401", "17402", "17403", "17404", "17405"}) {
    // Zeros are appended and the result cut to 11 digits, so "1349" gives 13490000000 and "17400"
    // gives 17400000000. ASSERT_NE stops the test before a null r would be read.
    const std::string number = (std::string(block) + "00000000").substr(0, 11);
    const Record* r = locate(table(), number, scratch);
    ASSERT_NE(r, nullptr) << number;
    EXPECT_EQ(r->corp, "中国电信") << number;
  }
}

}  // namespace
}  // namespace locator
