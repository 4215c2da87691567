/*
 * Turns one HTTP request into a Response without any I/O. answer routes by path and method, and
 * locate_one and locate_batch parse their input. Every lookup goes through locate, which reduces
 * the typed number with national_digits before asking the table. A found record carries ready-made
 * text and JSON tails, so an answer is the echoed number plus one appended string; an unknown
 * number gets one of the fixed False tails below. Bad input gets a short 4xx plain-text body.
 */
#include "answer.h"

#include "text.h"

namespace locator {
namespace {

constexpr std::string_view kText = "text/plain; charset=utf-8";
constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kJsonLines = "application/x-ndjson; charset=utf-8";

// Follows the "Mobile:...\r\n" line for a number without a record, in the same field order a
// record's text_tail has.
constexpr std::string_view kTextFalse =
    "QueryResult:False\r\nProvince:\r\nCity:\r\nAreaCode:\r\nPostCode:\r\nCorp:\r\nCard:\r\n";
// Starts with a comma and closes the object, because append_json_answer has already written
// {"Mobile":"..." before it.
constexpr std::string_view kJsonFalse =
    ",\"QueryResult\":false,\"Province\":\"\",\"City\":\"\",\"AreaCode\":\"\",\"PostCode\":\"\","
    "\"Corp\":\"\",\"Card\":\"\"}";

// -1 marks a non-hex character, which makes percent_decode reject the escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_blank_or_dash(char c) { return c == ' ' || c == '\t' || c == '-'; }

// Leaves out.allow untouched; answer clears it before routing, so only the 405 branches set it.
void plain(Response& out, int status, std::string_view message) {
  out.status = status;
  out.content_type = kText;
  out.body.assign(message).push_back('\n');
}

enum class Format { text, json };

// Splits the query on '&' and then on the first '='. A pair without '=' gives an empty value, so a
// bare "m" counts as a present but empty number. Keys and output are compared undecoded; only m is
// percent-decoded.
void locate_one(const Table& table, std::string_view query, Response& out) {
  std::string_view m, output;
  bool have_m = false, have_output = false;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const auto eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    // The first of a repeated parameter counts, as the program never repeats one.
    if (key == "m" && !have_m) m = value, have_m = true;
    else if (key == "output" && !have_output) output = value, have_output = true;
  }
  // Absent or empty output means text and "json" means JSON; anything else, such as output=xml, is
  // a 400.
  Format format = Format::text;
  if (have_output && output == "json") format = Format::json;
  else if (have_output && output != "text" && !output.empty()) {
    plain(out, 400, "unknown output; use output=text (the default) or output=json");
    return;
  }

  std::string number;
  // '+' survives decoding, so m=%2B86... and a literal m=+86... both reach national_digits as
  // "+86...".
  if (!percent_decode(m, number)) {
    plain(out, 400, "the number m holds an invalid percent-encoding");
    return;
  }
  std::string scratch;
  out.status = 200;
  out.body.clear();
  if (format == Format::json) {
    out.content_type = kJson;
    append_json_answer(table, number, scratch, out.body);
    out.body.push_back('\n');
    return;
  }
  out.content_type = kText;
  // The record points into the table, not into scratch, so reusing scratch later cannot change it.
  const Record* r = locate(table, number, scratch);
  out.body.append("Mobile:");
  append_printable(out.body, number);
  out.body.append("\r\n");
  out.body.append(r ? std::string_view(r->text_tail) : kTextFalse);
}

// One trailing line break is dropped first, so "a\nb\n" counts as 2 lines. An empty body counts 0
// lines and answers 200 with an empty body.
void locate_batch(const Table& table, std::string_view body, Response& out) {
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  std::size_t lines = body.empty() ? 0 : 1;
  for (char c : body) lines += c == '\n';
  // Lines are counted before any lookup, so 1001 lines give a 413 and no partial output.
  if (lines > kMaxBatchNumbers) {
    plain(out, 413, "at most " + std::to_string(kMaxBatchNumbers) + " numbers per batch, one per line; got " +
                        std::to_string(lines));
    return;
  }
  out.status = 200;
  out.content_type = kJsonLines;
  out.body.clear();
  std::string scratch;
  while (lines-- > 0) {
    const auto end = body.find('\n');
    std::string_view number = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    // Tolerates CRLF line ends from clients that send them.
    if (!number.empty() && number.back() == '\r') number.remove_suffix(1);
    append_json_answer(table, number, scratch, out.body);
    out.body.push_back('\n');
  }
}

}  // namespace

// scratch serves locate first and then holds the printable echo; only r is kept from the lookup.
const Record* append_json_answer(const Table& table, std::string_view number, std::string& scratch,
                                 std::string& body) {
  const Record* r = locate(table, number, scratch);
  body.append("{\"Mobile\":\"");
  // Printable first, escaped second: the escaping only has to know '"' and '\\'.
  scratch.clear();
  append_printable(scratch, number);
  append_json_escaped(body, scratch);
  body.push_back('"');
  body.append(r ? std::string_view(r->json_tail) : kJsonFalse);
  return r;
}

// Decoded bytes are not checked, so an escape may yield any byte, including NUL; national_digits
// rejects those later.
bool percent_decode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // A '%' needs two more characters: "%4" at the end fails, while "%41" passes.
    if (i + 2 >= in.size()) return false;
    const int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// On the fast path the returned view is `number` itself; otherwise it points into scratch, which
// stays valid only until scratch is next changed.
std::string_view national_digits(std::string_view number, std::string& scratch) {
  // Most numbers come as the program sends them: 11 plain digits, nothing to copy.
  if (number.size() == 11 && number[0] == '1') {
    bool plain_digits = true;
    for (char c : number) plain_digits &= c >= '0' && c <= '9';
    if (plain_digits) return number;
  }
  scratch.clear();
  for (char c : number) {
    if (is_blank_or_dash(c)) continue;
    // Caps the copy: more than 17 kept characters can never shrink to 11 digits, since the longest
    // prefix is "0086".
    if (scratch.size() > 16) return {};  // no country code makes that 11 digits
    scratch.push_back(c);
  }
  std::string_view d = scratch;
  // "+86 138-0013-8000" becomes "+8613800138000" above and "13800138000" here; a bare "86" is
  // dropped only from 13 characters.
  if (d.starts_with("+86")) d.remove_prefix(3);
  else if (d.starts_with("0086")) d.remove_prefix(4);
  else if (d.size() == 13 && d.starts_with("86")) d.remove_prefix(2);
  if (d.size() != 11 || d[0] != '1') return {};  // mobile numbers all start with 1
  for (char c : d)
    if (c < '0' || c > '9') return {};
  return d;
}

const Record* locate(const Table& table, std::string_view number, std::string& scratch) {
  const std::string_view d = national_digits(number, scratch);
  // An empty view is national_digits' rejection, answered as no record.
  return d.empty() ? nullptr : table.find_digits(d);
}

void answer(const Table& table, std::string_view method, std::string_view target,
            std::string_view body, Response& out) {
  // Cleared first so a reused Response keeps no Allow value from the previous request.
  out.allow = {};
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
  // HEAD takes the same route as GET and builds the same body.
  const bool get = method == "GET" || method == "HEAD";

  // Both spellings, with and without the trailing slash, reach the single-number lookup.
  if (path == "/locating/" || path == "/locating") {
    if (!get) {
      out.allow = "GET, HEAD";
      plain(out, 405, "use GET /locating/?m=NUMBER&output=text");
      return;
    }
    locate_one(table, query, out);
  } else if (path == "/locating/batch") {
    // The batch takes POST only, because the numbers come in the body.
    if (method != "POST") {
      out.allow = "POST";
      plain(out, 405, "use POST /locating/batch with one number per line");
      return;
    }
    locate_batch(table, body, out);
  } else if (path == "/about") {
    if (!get) {
      out.allow = "GET, HEAD";
      plain(out, 405, "use GET /about");
      return;
    }
    out.status = 200;
    out.content_type = kJson;
    out.body.assign(table.about_json());
  } else if (path == "/healthz") {
    if (!get) {
      out.allow = "GET, HEAD";
      plain(out, 405, "use GET /healthz");
      return;
    }
    plain(out, 200, "ok");
  } else {
    // Every other path, including a HEAD to an unknown path, gets 404.
    plain(out, 404, "not found; try GET /locating/?m=NUMBER&output=text");
  }
}

}  // namespace locator
