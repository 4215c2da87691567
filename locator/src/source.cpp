/*
 * Loads one number-location table from raw bytes into a TableBuilder, as either a binary phone.dat
 * layout or a delimited text table with a column header. parse_source marks a new source on the
 * builder, sniffs the first eight bytes and hands the bytes to one of the two parsers. Both decode
 * text as UTF-8 or, failing that, as GB18030 through iconv, check each row's six fields with
 * field_problem, and pass them to builder.add, which refuses a prefix seen before with other
 * values. Problems are thrown as LoadError naming the source and a line number or byte offset, and
 * a successful load returns the format, version and row count.
 */
#include "source.h"

#include <iconv.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "text.h"

namespace locator {
namespace {

// A header exactly equal to this only changes the reported format to "tsv"; its columns are still
// mapped through column_of like any other header.
constexpr std::string_view kOwnHeader = "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard";
constexpr std::string_view kVersionComment = "# version:";

bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Example: "1380013" gives 1380013, while "138001", "2380013" and the empty string give nullopt,
// so any value returned lies in 1000000-1999999.
std::optional<std::uint32_t> seven_digit_prefix(std::string_view s) {
  if (s.size() != 7 || !all_digits(s) || s[0] != '1') return std::nullopt;
  std::uint32_t prefix = 0;
  for (char c : s) prefix = prefix * 10 + static_cast<std::uint32_t>(c - '0');
  return prefix;
}

// Indexed by field position in field_problem, so the order must match the Fields indices 0-5.
constexpr const char* kFieldNames[] = {"province", "city", "area code", "post code", "corp", "card"};

// Why the six fields cannot be answered as they are, or empty when they can.
std::string field_problem(const Fields& f) {
  // UTF-8 is checked before the control-character scan; the bytes of multibyte characters are all
  // 0x80 or above and pass that scan. An empty area or post code passes, since all_digits is true
  // on an empty string.
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!valid_utf8(f[i])) return std::string(kFieldNames[i]) + " is not UTF-8";
    for (unsigned char c : f[i])
      if (c < 0x20 || c == 0x7f) return std::string(kFieldNames[i]) + " holds a control character";
  }
  if (!all_digits(f[2])) return "area code \"" + std::string(f[2]) + "\" is not digits";
  if (!all_digits(f[3])) return "post code \"" + std::string(f[3]) + "\" is not digits";
  return {};
}

// ---- text formats ----

class Lines {
 public:
  // Counts lines for error messages and drops a trailing CR, so CRLF files read like LF ones;
  // empty lines in the middle are returned and counted.
  explicit Lines(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line) {
    if (done_) return false;
    ++number_;
    const auto end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) done_ = true;
    else rest_ = rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (done_ && line.empty()) {
      --number_;  // what follows the last line break is no line
      return false;
    }
    return true;
  }
  std::size_t number() const { return number_; }

 private:
  std::string_view rest_;
  std::size_t number_ = 0;
  bool done_ = false;
};

// Splits one line at `separator`; a field in double quotes may hold the separator, and "" in it
// is one quote, as spreadsheet programs write them. Returns false on a quote left open.
bool split_fields(std::string_view line, char separator, std::vector<std::string>& out) {
  // The strings of the last line are reused: a table has hundreds of thousands of lines, and
  // fresh strings for each would make splitting most of the loading time.
  std::size_t count = 0;
  // Reuses the strings already in out; the resize on return trims fields left over from a longer
  // previous line.
  auto next_field = [&]() -> std::string& {
    if (count == out.size()) out.emplace_back();
    std::string& field = out[count++];
    field.clear();
    return field;
  };
  std::size_t i = 0;
  for (;;) {
    std::string& field = next_field();
    // Example with ',': the line "a,""b""",c splits into a,"b" and c; the doubled quotes each
    // become one quote and the lone quote ends the field.
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field.push_back('"');
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field.push_back(line[i]);
        }
      }
      // Text after a closing quote other than the separator, as in "a"b, counts as malformed.
      if (i < line.size() && line[i] != separator) return false;
    } else {
      const auto end = line.find(separator, i);
      field.assign(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end == std::string_view::npos ? line.size() : end;
    }
    // A trailing separator yields one more, empty field: "a," gives "a" and "".
    if (i >= line.size()) {
      out.resize(count);
      return true;
    }
    ++i;  // the separator
  }
}

// Which answer field a header names, in English (any case, spaces and underscores ignored) or
// Chinese: 0-5 as in Fields, 6 for the prefix, -1 for a column the service does not use.
int column_of(std::string_view name) {
  // "Area Code", "area_code" and "AREA-CODE" all become "areacode"; only ASCII letters are
  // lowered, so the Chinese names pass through unchanged.
  std::string key;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-') continue;
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  static const std::unordered_map<std::string_view, int> kNames = {
      {"prefix", 6},    {"号段", 6},       {"province", 0}, {"省份", 0},    {"省", 0},
      {"city", 1},      {"城市", 1},       {"市", 1},       {"areacode", 2}, {"区号", 2},
      {"postcode", 3},  {"zip", 3},        {"zipcode", 3},  {"邮编", 3},    {"corp", 4},
      {"isp", 4},       {"运营商", 4},     {"card", 5},     {"cardtype", 5}, {"卡类型", 5}};
  const auto it = kNames.find(key);
  return it == kNames.end() ? -1 : it->second;
}

SourceInfo parse_text(std::string_view bytes, std::string_view name, TableBuilder& builder) {
  std::string text;
  std::size_t bad = 0;
  if (!decode_text(bytes, text, bad)) {
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
    throw LoadError(std::string(name) + ":" + std::to_string(line) + ": not UTF-8 nor GB18030 text");
  }
  SourceInfo info{std::string(name), "csv", {}, 0};
  Lines lines(text);
  auto fail = [&](const std::string& why) {
    throw LoadError(std::string(name) + ":" + std::to_string(std::max<std::size_t>(lines.number(), 1)) + ": " + why);
  };

  std::string_view line;
  bool header_seen = false;
  char separator = '\t';
  std::vector<int> columns;  // field index per column, as column_of
  std::vector<std::string> cells;
  Fields fields;
  while (lines.next(line)) {
    if (line.empty()) continue;
    // Lines starting with '#' are comments only before the header; after it they are data rows.
    // Only the first "# version:" line sets the version, with leading spaces removed.
    if (!header_seen && line[0] == '#') {
      if (line.starts_with(kVersionComment) && info.version.empty()) {
        std::string_view v = line.substr(kVersionComment.size());
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        info.version = v;
      }
      continue;
    }
    if (!header_seen) {
      header_seen = true;
      if (line == kOwnHeader) info.format = "tsv";
      else separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
      if (!split_fields(line, separator, cells)) fail("a quote in the column header is left open");
      bool has_prefix = false;
      for (const auto& cell : cells) {
        const int column = column_of(cell);
        // Unused columns (-1) may repeat; a known column named twice is refused, as is a header
        // without a prefix column.
        if (column >= 0 && std::find(columns.begin(), columns.end(), column) != columns.end())
          fail("the column header names \"" + cell + "\" twice");
        columns.push_back(column);
        has_prefix |= column == 6;
      }
      if (!has_prefix)
        fail("no prefix column (prefix or 号段) in the column header; is this a number-location table?");
      continue;
    }
    if (!split_fields(line, separator, cells)) fail("a quote is left open");
    // Every row must have exactly as many cells as the header.
    if (cells.size() != columns.size())
      fail("expected " + std::to_string(columns.size()) + (separator == '\t' ? " tab" : " comma") +
           "-separated fields, found " + std::to_string(cells.size()));
    // Cleared per row, so fields with no column in the header stay empty in every row.
    fields = {};
    std::string_view prefix_text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (columns[i] == 6) prefix_text = cells[i];
      else if (columns[i] >= 0) fields[static_cast<std::size_t>(columns[i])] = cells[i];
    }
    const auto prefix = seven_digit_prefix(prefix_text);
    if (!prefix) fail("prefix \"" + std::string(prefix_text) + "\" is not 7 digits in 1000000-1999999");
    if (const std::string problem = field_problem(fields); !problem.empty()) fail(problem);
    if (!builder.add(*prefix, fields)) fail("prefix " + std::string(prefix_text) + " appears twice with different values");
    ++info.rows;
  }
  if (!header_seen)
    fail("no column header; is this a number-location table?");
  return info;
}

// ---- phone.dat ----

std::uint32_t le32(std::string_view b, std::size_t at) {
  // Builds the value from the highest byte down, so the bytes 01 02 03 04 give 0x04030201; the
  // caller must have four bytes at `at`.
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

struct Carrier {
  std::string_view corp, card;
};
// Indexed by carrier type minus 1; parse_phone_dat checks the type is 1 to 7 before the lookup.
constexpr Carrier kCarriers[] = {
    {"中国移动", ""},           {"中国联通", ""},           {"中国电信", ""},
    {"中国电信", "虚拟运营商"}, {"中国联通", "虚拟运营商"}, {"中国移动", "虚拟运营商"},
    {"中国广电", ""}};

// Its first eight bytes hold a byte no text has: the high bytes of the index offset.
bool looks_like_phone_dat(std::string_view bytes) {
  // Shorter inputs are taken as text.
  if (bytes.size() < 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  }
  return false;
}

SourceInfo parse_phone_dat(std::string_view b, std::string_view name, TableBuilder& builder) {
  auto fail = [&](std::size_t offset, const std::string& why) {
    throw LoadError(std::string(name) + ": byte " + std::to_string(offset) + ": " + why);
  };
  // Layout: a 4-byte version, a little-endian index offset at byte 4, records from byte 8 up to
  // the index, then 9-byte index entries (prefix, record offset, carrier type) to the end.
  SourceInfo info{std::string(name), "phone.dat", std::string(b.substr(0, 4)), 0};
  for (unsigned char c : info.version)
    if (c < 0x20 || c >= 0x7f) fail(0, "the version is not 4 characters of text");
  const std::uint32_t index = le32(b, 4);
  // An index equal to the file size is allowed and gives zero rows. Example: 100 bytes with the
  // index at 80 leaves 20 bytes, 20 % 9 = 2, so the error names byte 98.
  if (index < 8 || index > b.size())
    fail(4, "index offset " + std::to_string(index) + " lies outside the file of " + std::to_string(b.size()) +
                " bytes");
  if (const std::size_t tail = (b.size() - index) % 9; tail != 0)
    fail(b.size() - tail, "index entry of " + std::to_string(tail) + " bytes, short of 9");

  struct Place {
    std::string text;  // province|city|postcode|areacode, as UTF-8
    std::array<std::string_view, 4> parts;
  };
  std::unordered_map<std::uint32_t, Place> places;  // by record offset: many prefixes share one
  std::string decoded;
  for (std::size_t at = index; at < b.size(); at += 9) {
    const std::uint32_t prefix = le32(b, at);
    const std::uint32_t offset = le32(b, at + 4);
    const unsigned type = static_cast<unsigned char>(b[at + 8]);
    if (prefix < Table::kFirstPrefix || prefix >= Table::kFirstPrefix + Table::kPrefixCount)
      fail(at, "prefix " + std::to_string(prefix) + " is not 7 digits in 1000000-1999999");
    if (offset < 8 || offset >= index)
      fail(at + 4, "record offset " + std::to_string(offset) + " lies outside the records (bytes 8 to " +
                       std::to_string(index) + ")");
    if (type < 1 || type > 7) fail(at + 8, "carrier type " + std::to_string(type) + " is not 1 to 7");

    // Each record is decoded and split once, on the first entry that points at it; later entries
    // reuse the parts.
    auto [it, inserted] = places.try_emplace(offset);
    Place& place = it->second;
    if (inserted) {
      const auto nul = b.find('\0', offset);
      // A record runs from its offset to the first NUL, which must lie before the index.
      if (nul == std::string_view::npos || nul >= index) fail(offset, "record without its NUL byte");
      std::size_t bad = 0;
      if (!decode_text(b.substr(offset, nul - offset), place.text, bad))
        fail(offset + bad, "not UTF-8 nor GB18030 text");
      std::string_view rest = place.text;
      std::size_t n = 0;
      // n ends as the number of bars, so four fields means n == 3; only the first four parts are
      // kept. Example: "A|B|100000|010" gives parts A, B, 100000, 010.
      for (;; ++n) {
        const auto bar = rest.find('|');
        if (n < 4) place.parts[n] = rest.substr(0, bar);
        if (bar == std::string_view::npos) break;
        rest = rest.substr(bar + 1);
      }
      if (n != 3)
        fail(offset, "record of " + std::to_string(n + 1) + " fields, expected province|city|postcode|areacode");
    }
    const Carrier& carrier = kCarriers[type - 1];
    // Records store the post code before the area code, while Fields holds the area code at 2 and
    // the post code at 3, hence the swap.
    const Fields fields = {place.parts[0], place.parts[1], place.parts[3], place.parts[2], carrier.corp, carrier.card};
    if (const std::string problem = field_problem(fields); !problem.empty()) fail(offset, problem);
    if (!builder.add(prefix, fields)) fail(at, "prefix " + std::to_string(prefix) + " appears twice with different values");
    ++info.rows;
  }
  return info;
}

}  // namespace

bool decode_text(std::string_view bytes, std::string& utf8, std::size_t& bad_offset) {
  std::size_t skipped = 0;
  // A UTF-8 byte order mark is skipped, and bad_offset still counts its three bytes so it points
  // into the original input.
  if (bytes.starts_with("\xEF\xBB\xBF")) skipped = 3;
  const std::string_view body = bytes.substr(skipped);
  if (valid_utf8(body)) {
    utf8.assign(body);
    return true;
  }
  Gb18030Decoder decoder;
  if (!decoder.ready()) {
    bad_offset = skipped;
    return false;
  }
  utf8.clear();
  // The whole body is converted in one call with at_end set. Bytes iconv could not take remain in
  // the decoder, so the first bad byte lies kept() bytes before the end: a 10-byte body with 4
  // kept gives offset skipped + 6.
  if (!decoder.append(body, true, utf8)) {
    bad_offset = skipped + (body.size() - decoder.kept());
    return false;
  }
  return true;
}

Gb18030Decoder::Gb18030Decoder() : cd_(iconv_open("UTF-8", "GB18030")) {}

Gb18030Decoder::~Gb18030Decoder() {
  // The descriptor is closed only when iconv_open succeeded.
  if (ready()) iconv_close(cd_);
}

bool Gb18030Decoder::append(std::string_view bytes, bool at_end, std::string& out) {
  pending_.append(bytes);
  const std::size_t old = out.size();
  out.resize(old + pending_.size() * 2 + 16);  // UTF-8 takes at most 1.5 times the bytes of GB18030 (2 -> 3)
  char* in = pending_.data();
  std::size_t in_left = pending_.size();
  char* to = out.data() + old;
  std::size_t to_left = out.size() - old;
  const std::size_t r = iconv(cd_, &in, &in_left, &to, &to_left);
  // errno is saved at once, before the resizes below could change it.
  const int error = errno;
  out.resize(out.size() - to_left);
  // Only the bytes iconv did not consume stay pending, so a character cut at the end of one piece
  // is retried with the next.
  pending_.erase(0, pending_.size() - in_left);
  // EINVAL is a character cut by the end of the piece: the next piece may finish it.
  return !((r == static_cast<std::size_t>(-1) && error != EINVAL) || (at_end && in_left > 0));
}

SourceInfo parse_source(std::string_view bytes, std::string_view name, TableBuilder& builder) {
  // The builder is told a new source starts before any of its rows are added.
  builder.begin_source();
  return looks_like_phone_dat(bytes) ? parse_phone_dat(bytes, name, builder) : parse_text(bytes, name, builder);
}

}  // namespace locator
