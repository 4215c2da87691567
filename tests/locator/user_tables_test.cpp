// Tables users bring: phone.dat, a CSV in UTF-8 with a BOM, a TSV in GBK with Chinese headers,
// each alone and laid over the shipped table, and what /about says of them.
#include <gtest/gtest.h>

#include "answer.h"
#include "data_files.h"
#include "source.h"
#include "support.h"

namespace locator::test {
namespace {

// Each place record reads province|city|post code|area code. The third record has no post code.
const std::vector<std::string> kPhoneDatRecords = {"广东|深圳|518000|0755", "北京|北京|100000|010", "四川|成都||028"};

// Builds a phone.dat image with version 2302 and five index entries. In each triple, the second
// number picks a record from kPhoneDatRecords by zero-based position, so 1 gives 北京 and 0 gives
// 深圳. The third number sets the carrier and card.
std::string sample_phone_dat() {
  return phone_dat("2302", kPhoneDatRecords,
                   {{1380013, 1, 1}, {1700000, 0, 4}, {1920000, 2, 7}, {1990000, 0, 3}, {1540000, 1, 6}});
}

// The file has a UTF-8 byte order mark, CRLF line ends and English headers in a different column
// order. It also has an extra note column and a quoted field holding a comma and doubled quotes.
// It must still load as two rows.
constexpr std::string_view kCsvWithBom =
    "\xEF\xBB\xBFPrefix,City,Province,Area Code,Zip,ISP,Card,note\r\n"
    "1990000,广州,广东,020,510000,,,\"new, \"\"2024\"\"\"\r\n"
    "1380013,,,,,中国移动,\"全球通\",\r\n";

// Chinese header names. The format cases encode this text to GB18030, so the loader has to detect
// the encoding itself.
constexpr std::string_view kChineseHeaders =
    "号段\t省份\t城市\t区号\t邮编\t运营商\t卡类型\n"
    "1990001\t新疆\t乌鲁木齐\t0991\t830000\t中国电信\t\n"
    "1540001\t上海\t上海\t021\t200000\t中国移动\t虚拟运营商\n";

// The answer fields joined by '|', or "-" for no valid number.
std::string answer_of(const Table& t, std::string_view number) {
  std::string scratch;
  const Record* r = locate(t, number, scratch);
  if (!r) return "-";
  return r->province + "|" + r->city + "|" + r->area_code + "|" + r->post_code + "|" + r->corp + "|" + r->card;
}

struct Expect {
  // alone is the answer from the user file by itself. over_shipped is the answer with the file
  // laid over LOCATOR_DATA.
  std::string_view number, alone, over_shipped;
};

struct FormatCase {
  std::string name, bytes;
  SourceInfo info;
  std::vector<Expect> expect;
};

// SourceInfo gives the file as empty because the test compares the path separately. Laid over the
// shipped table, the CSV row for 1380013 leaves province, city, area code and post code empty. It
// therefore keeps 北京|北京|010 from below and adds its own 中国移动 and 全球通.
std::vector<FormatCase> format_cases() {
  return {
      {"phone.dat",
       sample_phone_dat(),
       {"", "phone.dat", "2302", 5},
       {
           {"13800130000", "北京|北京|010|100000|中国移动|", "北京|北京|010|100000|中国移动|"},
           {"17000000000", "广东|深圳|0755|518000|中国电信|虚拟运营商", "广东|深圳|0755|518000|中国电信|虚拟运营商"},
           {"19200000000", "四川|成都|028||中国广电|", "四川|成都|028||中国广电|"},
           {"15400000000", "北京|北京|010|100000|中国移动|虚拟运营商", "北京|北京|010|100000|中国移动|虚拟运营商"},
           {"13900000000", "-", "新疆|乌鲁木齐|0991||中国移动|"},
       }},
      {"utf8-bom.csv",
       std::string(kCsvWithBom),
       {"", "csv", "", 2},
       {
           // An empty field keeps what the table below says.
           {"19900000000", "广东|广州|020|510000||", "广东|广州|020|510000|中国电信|"},
           {"13800130000", "||||中国移动|全球通", "北京|北京|010||中国移动|全球通"},
           {"13800140000", "-", "北京|北京|010||中国移动|"},
       }},
      {"gbk.tsv",
       to_gb18030(kChineseHeaders),
       {"", "csv", "", 2},
       {
           {"19900010000", "新疆|乌鲁木齐|0991|830000|中国电信|", "新疆|乌鲁木齐|0991|830000|中国电信|"},
           {"15400010000", "上海|上海|021|200000|中国移动|虚拟运营商", "上海|上海|021|200000|中国移动|虚拟运营商"},
           {"15400020000", "-", "-"},  // a block no table has stays invalid
       }},
  };
}

TEST(UserTables, EachFormatAloneAndOverTheShippedTable) {
  TempDir dir("formats");
  // For every format, the shipped table must come first among the sources of the merged load,
  // reported as tsv with a libphonenumber version.
  for (const FormatCase& c : format_cases()) {
    const std::string file = dir.write(c.name, c.bytes);
    const Table alone = Table::load(file);
    const Table over = Table::load({LOCATOR_DATA, file});
    ASSERT_EQ(alone.sources().size(), 1u);
    EXPECT_EQ(alone.sources()[0].file, file);
    EXPECT_EQ(alone.sources()[0].format, c.info.format) << c.name;
    EXPECT_EQ(alone.sources()[0].version, c.info.version) << c.name;
    EXPECT_EQ(alone.sources()[0].rows, c.info.rows) << c.name;
    ASSERT_EQ(over.sources().size(), 2u);
    EXPECT_EQ(over.sources()[0].format, "tsv");
    EXPECT_NE(over.sources()[0].version.find("libphonenumber"), std::string::npos) << over.sources()[0].version;
    for (const Expect& e : c.expect) {
      EXPECT_EQ(answer_of(alone, e.number), e.alone) << c.name << " " << e.number;
      EXPECT_EQ(answer_of(over, e.number), e.over_shipped) << c.name << " " << e.number;
    }
  }
}

TEST(UserTables, LaterTablesWinFieldByField) {
  TempDir dir("order");
  const std::string dat = dir.write("phone.dat", sample_phone_dat());
  const std::string csv = dir.write("fix.csv", kCsvWithBom);
  // phone.dat says 深圳 with its carrier; the CSV over it moves the prefix to 广州 and says no carrier.
  EXPECT_EQ(answer_of(Table::load({dat, csv}), "19900000000"), "广东|广州|020|510000|中国电信|");
  // Later files replace earlier values field by field, and only with non-empty fields. With
  // phone.dat first, 1990000 takes 广州, 020 and 510000 from the CSV but keeps 中国电信, because the
  // CSV's carrier is empty. With the CSV first, phone.dat's 深圳 record replaces every field, and
  // the card stays empty in both files.
  EXPECT_EQ(answer_of(Table::load({csv, dat}), "19900000000"), "广东|深圳|0755|518000|中国电信|");
}

TEST(UserTables, AboutNamesEveryTableAndCountsTheMergedOne) {
  TempDir dir("about");
  const std::string dat = dir.write("phone.dat", sample_phone_dat());
  // with_post_code comes out as 4: of the five phone.dat prefixes, only 1920000, pointing at
  // 四川|成都, lacks a post code. The merged count also adds nothing from the shipped table. The JSON
  // body is checked at both ends only, since the shipped version text in the middle varies.
  const Table t = Table::load({LOCATOR_DATA, dat});
  const Table shipped = Table::load(LOCATOR_DATA);
  Response r;
  answer(t, "GET", "/about", "", r);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  const Coverage& c = t.coverage();
  EXPECT_EQ(c.valid, shipped.coverage().valid + 1);  // 1540000 is new
  EXPECT_EQ(c.post_code, 4u);  // 四川|成都 has none
  EXPECT_EQ(c.carrier, c.valid);
  const std::string tail = "{\"file\":\"" + dat +
                           "\",\"format\":\"phone.dat\",\"version\":\"2302\",\"rows\":5}],\"prefixes\":{\"valid\":" +
                           std::to_string(c.valid) + ",\"with_province_and_city\":" + std::to_string(c.place) +
                           ",\"with_area_code\":" + std::to_string(c.area_code) + ",\"with_post_code\":4,\"with_carrier\":" +
                           std::to_string(c.carrier) + "}}\n";
  EXPECT_TRUE(r.body.starts_with("{\"tables\":[{\"file\":\"" + std::string(LOCATOR_DATA) +
                                 "\",\"format\":\"tsv\",\"version\":\"libphonenumber "))
      << r.body;
  EXPECT_TRUE(r.body.ends_with(tail)) << r.body;
  EXPECT_EQ(c.place, shipped.coverage().place + 3);  // 1920000, 1990000 and 1540000 gained a place
}

TEST(UserTables, TextIsUtf8WhenItIsValidUtf8AndGb18030Otherwise) {
  struct Case {
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF号段", "号段"},
      {to_gb18030("号段,城市\n乌鲁木齐"), "号段,城市\n乌鲁木齐"},
      {to_gb18030("𠀀") + "x", "𠀀x"},  // a 4-byte GB18030 sequence
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    std::string out;
    std::size_t bad = 0;
    EXPECT_TRUE(decode_text(c.bytes, out, bad)) << c.utf8;
    EXPECT_EQ(out, c.utf8);
  }
  std::string out;
  std::size_t bad = 0;
  // "\x81\x20" is not a valid sequence in either encoding, so decoding fails. bad comes back as 3,
  // the position of the 0x81 byte after "ab\n".
  EXPECT_FALSE(decode_text("ab\n\x81\x20", out, bad));
  EXPECT_EQ(bad, 3u);
}

}  // namespace
}  // namespace locator::test
