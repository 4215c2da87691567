// libFuzzer target: any bytes as a request (method, target, body) or as a table file in any
// format the service reads (its own TSV, a header CSV in UTF-8 or GB18030, phone.dat).
// Beyond not crashing, every located answer must be UTF-8 and keep its eight lines. With a
// first byte from 0xF0, the bytes are a list for the lookup command, which must answer the
// same whether the text comes at once or cut in two.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "answer.h"
#include "batch.h"
#include "table.h"
#include "text.h"

namespace {

const locator::Table& table() {
  static const locator::Table t = locator::Table::parse(
      "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n"
      "1380013\t北京\t北京\t010\t\t中国移动\t\n"
      "1860755\t广东\t深圳\t0755\t518000\t中国联通\t测试卡\n",
      "fuzz");
  return t;
}

void check(bool ok) {
  if (!ok) std::abort();
}

// The answers to `text`, given in pieces cut at `cut`, or "error" when the batch refuses it.
std::string batch_answers(const locator::BatchOptions& options, std::string_view text, std::size_t cut) {
  locator::Batch batch(table(), options);
  std::string out;
  try {
    batch.begin_file("fuzz");
    const std::size_t taken = batch.feed(text.substr(0, cut), false, out);
    check(taken <= cut);
    batch.feed(text.substr(taken), true, out);
    batch.finish(out);
  } catch (const locator::BatchError&) {
    return "error";
  }
  check(locator::valid_utf8(out));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  static constexpr std::string_view kMethods[] = {"GET", "POST", "HEAD", "PUT"};
  if (data[0] >= 0xF0) {
    locator::BatchOptions options;
    options.format = static_cast<locator::OutputFormat>(data[0] % 3);
    if ((data[0] / 3) % 3 == 1) options.column_index = 2;
    if ((data[0] / 3) % 3 == 2) options.column_name = "phone";
    const std::size_t cut = input.empty() ? 0 : (data[0] * 7919u) % (input.size() + 1);
    check(batch_answers(options, input, input.size()) == batch_answers(options, input, cut));
    return 0;
  }
  const unsigned mode = data[0] % 5;
  if (mode == 4) {
    try {
      // Whatever a table holds, what it answers stays UTF-8 without line breaks of its own.
      const locator::Table t = locator::Table::parse(input, "fuzz");
      check(locator::valid_utf8(t.about_json()));
      locator::Response response;
      locator::answer(t, "GET", "/locating/?m=19900000000", "", response);
      check(locator::valid_utf8(response.body));
      std::size_t newlines = 0;
      for (char c : response.body) newlines += c == '\n';
      check(newlines == 8);
    } catch (const locator::LoadError&) {
    }
    return 0;
  }
  const auto newline = input.find('\n');
  const std::string_view target = input.substr(0, newline);
  const std::string_view body = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
  locator::Response response;
  locator::answer(table(), kMethods[mode], target, body, response);
  check(response.status >= 200 && response.status < 600);
  check(!response.content_type.empty());
  if (response.status == 200) {
    check(locator::valid_utf8(response.body));
    if (response.body.starts_with("Mobile:")) {
      std::size_t lines = 0;
      for (std::size_t at = 0; (at = response.body.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
      std::size_t newlines = 0;
      for (char c : response.body) newlines += c == '\n';
      check(lines == 8 && newlines == 8);  // no line break of the caller's in the echo
    }
  }
  return 0;
}
