// The answers as the pure function gives them: numbers as users type them, both formats,
// the batch, and every way a request can be wrong.
#include <gtest/gtest.h>

#include "answer.h"
#include "support.h"

namespace locator {
namespace {

using test::small_table;

// Calls the answer function directly against the small test table and returns the Response it
// fills; no server or socket takes part.
Response ask(std::string_view method, std::string_view target, std::string_view body = {}) {
  Response r;
  answer(small_table(), method, target, body, r);
  return r;
}

TEST(Answer, NumbersAsTyped) {
  struct Case {
    std::string_view typed, digits;
  };
  // Blanks, dashes, tabs and a +86, 0086 or 86 country code are removed, leaving 11 digits; any
  // other shape gives an empty result, such as "8613800138000" giving "13800138000" but
  // "+8513800138000" giving nothing.
  const Case cases[] = {
      {"13800138000", "13800138000"},
      {"138 0013 8000", "13800138000"},
      {"138-0013-8000", "13800138000"},
      {"+8613800138000", "13800138000"},
      {"+86 138 0013 8000", "13800138000"},
      {"008613800138000", "13800138000"},
      {"8613800138000", "13800138000"},
      {"\t13800138000 ", "13800138000"},
      {"", ""},
      {"12345", ""},
      {"138001380001", ""},            // 12 digits
      {"1380013800", ""},              // 10 digits
      {"+8513800138000", ""},          // another country
      {"86138001380", ""},             // 11 digits that start with 86 are no country code
      {"1380013800a", ""},
      {"１３８００１３８０００", ""},  // full-width digits are not taken for digits
      {"+86+8613800138000", ""},
      {std::string_view("1380013\0" "8000", 12), ""},
  };
  // One scratch string serves every case; each result is compared before the next call.
  std::string scratch;
  // The last case is built with an explicit length of 12 so the NUL byte is part of the input
  // instead of ending it.
  for (const auto& c : cases) EXPECT_EQ(national_digits(c.typed, scratch), c.digits) << c.typed;
}

TEST(Answer, TextAnswerOfAKnownNumber) {
  const Response r = ask("GET", "/locating/?m=13800138000&output=text");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/plain; charset=utf-8");
  // Fields come in a fixed order, each ended by CR LF, and unknown ones stay with nothing after
  // the colon.
  EXPECT_EQ(r.body,
            "Mobile:13800138000\r\nQueryResult:True\r\nProvince:北京\r\nCity:北京\r\n"
            "AreaCode:010\r\nPostCode:\r\nCorp:中国移动\r\nCard:\r\n");
}

TEST(Answer, TextAnswersByNumber) {
  struct Case {
    std::string_view target, body;
  };
  // Every row answers 200: an unknown, short or missing number shows only as QueryResult:False.
  const Case cases[] = {
      // Percent-decoded, echoed as received; a literal '+' stays a plus.
      {"/locating/?output=text&m=%2B86%20186-0755-0000",
       "Mobile:+86 186-0755-0000\r\nQueryResult:True\r\nProvince:广东\r\nCity:深圳\r\nAreaCode:0755\r\n"
       "PostCode:518000\r\nCorp:中国联通\r\nCard:测试卡\r\n"},
      {"/locating/?m=+8618607550000",
       "Mobile:+8618607550000\r\nQueryResult:True\r\nProvince:广东\r\nCity:深圳\r\nAreaCode:0755\r\n"
       "PostCode:518000\r\nCorp:中国联通\r\nCard:测试卡\r\n"},
      // A block with a carrier but no known place: the place stays empty.
      {"/locating/?m=19234560000",
       "Mobile:19234560000\r\nQueryResult:True\r\nProvince:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\n"
       "Corp:中国广电\r\nCard:\r\n"},
      // 11 digits in no known block, too short, missing m, control bytes and bad UTF-8.
      {"/locating/?m=10000000000",
       "Mobile:10000000000\r\nQueryResult:False\r\nProvince:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\nCorp:\r\nCard:\r\n"},
      {"/locating/?m=12345&output=text",
       "Mobile:12345\r\nQueryResult:False\r\nProvince:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\nCorp:\r\nCard:\r\n"},
      {"/locating/?output=text",
       "Mobile:\r\nQueryResult:False\r\nProvince:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\nCorp:\r\nCard:\r\n"},
      {"/locating/?m=1%0D%0AQueryResult:True%00%FF",
       "Mobile:1\xEF\xBF\xBD\xEF\xBF\xBDQueryResult:True\xEF\xBF\xBD\xEF\xBF\xBD\r\nQueryResult:False\r\n"
       "Province:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\nCorp:\r\nCard:\r\n"},
  };
  for (const auto& c : cases) {
    const Response r = ask("GET", c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    EXPECT_EQ(r.body, c.body) << c.target;
  }
}

TEST(Answer, JsonAnswer) {
  // %22 and %5C decode to a quote and a backslash, which the JSON echo escapes; QueryResult is a
  // JSON boolean, not a string, and the body ends in a line feed.
  Response r = ask("GET", "/locating/?m=%22138%2000138000%5C&output=json");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/json; charset=utf-8");
  EXPECT_EQ(r.body,
            "{\"Mobile\":\"\\\"138 00138000\\\\\",\"QueryResult\":false,\"Province\":\"\",\"City\":\"\","
            "\"AreaCode\":\"\",\"PostCode\":\"\",\"Corp\":\"\",\"Card\":\"\"}\n");
  r = ask("GET", "/locating/?m=13800138000&output=json");
  EXPECT_EQ(r.body,
            "{\"Mobile\":\"13800138000\",\"QueryResult\":true,\"Province\":\"北京\",\"City\":\"北京\","
            "\"AreaCode\":\"010\",\"PostCode\":\"\",\"Corp\":\"中国移动\",\"Card\":\"\"}\n");
}

TEST(Answer, Batch) {
  // Request lines may end in LF or CR LF; the answer gives one JSON line per request line, so
  // "12345" is answered third.
  const Response r = ask("POST", "/locating/batch", "13800138000\r\n\n12345\n+86 186 0755 0000\n");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "application/x-ndjson; charset=utf-8");
  std::vector<std::string> lines;
  // Only pieces ended by '\n' are collected, so the count of 4 also shows that every answer line
  // ends in one.
  for (std::size_t at = 0, end; (end = r.body.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.body.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << r.body;  // the blank line keeps its place
  EXPECT_NE(lines[0].find("\"Mobile\":\"13800138000\",\"QueryResult\":true"), std::string::npos);
  // The empty request line still gets an answer, with an empty Mobile, so answer line n stays
  // matched to request line n.
  EXPECT_NE(lines[1].find("\"Mobile\":\"\",\"QueryResult\":false"), std::string::npos);
  EXPECT_NE(lines[2].find("\"QueryResult\":false"), std::string::npos);
  EXPECT_NE(lines[3].find("\"City\":\"深圳\""), std::string::npos);
}

TEST(Answer, BatchSizeLimit) {
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += "13800138000\n";
  Response r = ask("POST", "/locating/batch", thousand);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(std::count(r.body.begin(), r.body.end(), '\n'), 1000);
  // The 1001st number has no line feed after it and still counts, giving 413 and the count in the
  // message.
  r = ask("POST", "/locating/batch", thousand + "13800138000");
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.body, "at most 1000 numbers per batch, one per line; got 1001\n");
  // An empty body is an empty batch: 200 with an empty answer.
  r = ask("POST", "/locating/batch", "");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");
}

TEST(Answer, PathsMethodsAndBadQueries) {
  struct Case {
    std::string_view method, target;
    int status;
    std::string_view allow;
  };
  // Each row gives the expected status and Allow value: a 405 names the methods the path takes,
  // HEAD is taken wherever GET is, "/locating" without its slash is accepted, a query on /about is
  // ignored, and a bad percent escape gives 400.
  const Case cases[] = {
      {"GET", "/healthz", 200, ""},
      {"GET", "/about", 200, ""},
      {"HEAD", "/about", 200, ""},
      {"GET", "/about?x=1", 200, ""},
      {"POST", "/about", 405, "GET, HEAD"},
      {"GET", "/about/", 404, ""},
      {"HEAD", "/locating/?m=13800138000", 200, ""},
      {"GET", "/locating?m=13800138000", 200, ""},
      {"GET", "/", 404, ""},
      {"GET", "/locating/x?m=1", 404, ""},
      {"GET", "/locating/batch", 405, "POST"},
      {"POST", "/locating/?m=13800138000", 405, "GET, HEAD"},
      {"DELETE", "/healthz", 405, "GET, HEAD"},
      {"GET", "/locating/?m=%zz", 400, ""},
      {"GET", "/locating/?m=138%2", 400, ""},
      {"GET", "/locating/?m=138%", 400, ""},
      {"GET", "/locating/?m=13800138000&output=xml", 400, ""},
  };
  for (const auto& c : cases) {
    const Response r = ask(c.method, c.target);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(r.allow, c.allow) << c.method << " " << c.target;
    // Every answer has a body, errors included.
    EXPECT_FALSE(r.body.empty()) << c.method << " " << c.target;
  }
  EXPECT_EQ(ask("GET", "/locating/?m=1&output=xml").body,
            "unknown output; use output=text (the default) or output=json\n");
}

}  // namespace
}  // namespace locator
