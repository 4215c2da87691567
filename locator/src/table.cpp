#include "table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

#include "text.h"

namespace locator {
namespace {

constexpr std::string_view kHeader = "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard";
constexpr std::size_t kFields = 7;

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The fields after QueryResult, in the order both formats give them.
template <class Visit>
void each_field(const Record& r, Visit visit) {
  visit("Province", r.province);
  visit("City", r.city);
  visit("AreaCode", r.area_code);
  visit("PostCode", r.post_code);
  visit("Corp", r.corp);
  visit("Card", r.card);
}

std::string render_text_tail(const Record& r) {
  std::string s = "QueryResult:True\r\n";
  each_field(r, [&s](std::string_view key, std::string_view value) {
    s.append(key).append(":").append(value).append("\r\n");
  });
  return s;
}

std::string render_json_tail(const Record& r) {
  std::string s = ",\"QueryResult\":true";
  each_field(r, [&s](std::string_view key, std::string_view value) {
    s.append(",\"").append(key).append("\":\"");
    append_json_escaped(s, value);
    s.push_back('"');
  });
  s.push_back('}');
  return s;
}

}  // namespace

Table Table::parse(std::string_view text, std::string_view name) {
  Table table;
  table.index_.assign(kPrefixCount, 0);
  std::unordered_map<std::string, std::uint16_t> seen;  // the six fields, joined -> slot
  std::string key;
  bool header_seen = false;
  std::size_t line_number = 0;
  auto fail = [&](const std::string& why) {
    throw LoadError(std::string(name) + ":" + std::to_string(line_number) + ": " + why);
  };

  while (!text.empty()) {
    ++line_number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (!header_seen) {
      if (line != kHeader) fail("expected the column header \"" + std::string(kHeader) + "\"");
      header_seen = true;
      continue;
    }
    std::array<std::string_view, kFields> f;
    std::size_t n = 0;
    for (std::string_view rest = line;; ++n) {
      const auto tab = rest.find('\t');
      if (n < kFields) f[n] = rest.substr(0, tab);
      if (tab == std::string_view::npos) break;
      rest = rest.substr(tab + 1);
    }
    if (n + 1 != kFields)
      fail("expected " + std::to_string(kFields) + " tab-separated fields, found " + std::to_string(n + 1));
    if (f[0].size() != 7 || !all_digits(f[0]) || f[0][0] != '1')
      fail("prefix \"" + std::string(f[0]) + "\" is not 7 digits starting with 1");
    for (std::size_t i = 1; i < kFields; ++i) {
      if (!valid_utf8(f[i])) fail("field " + std::to_string(i + 1) + " is not UTF-8");
      for (unsigned char c : f[i])
        if (c < 0x20 || c == 0x7f) fail("field " + std::to_string(i + 1) + " holds a control character");
    }
    if (!all_digits(f[3])) fail("area code \"" + std::string(f[3]) + "\" is not digits");
    if (!all_digits(f[4])) fail("post code \"" + std::string(f[4]) + "\" is not digits");

    std::uint32_t prefix = 0;
    for (char c : f[0]) prefix = prefix * 10 + static_cast<std::uint32_t>(c - '0');
    std::uint16_t& slot = table.index_[prefix - kFirstPrefix];
    if (slot != 0) fail("prefix " + std::string(f[0]) + " appears twice");

    key.clear();
    for (std::size_t i = 1; i < kFields; ++i) key.append(f[i]).push_back('\t');
    auto [it, inserted] = seen.try_emplace(key, 0);
    if (inserted) {
      if (table.records_.size() >= 0xFFFF) fail("more than 65535 different records");
      Record r{std::string(f[1]), std::string(f[2]), std::string(f[3]),
               std::string(f[4]), std::string(f[5]), std::string(f[6]), {}, {}};
      r.text_tail = render_text_tail(r);
      r.json_tail = render_json_tail(r);
      table.records_.push_back(std::move(r));
      it->second = static_cast<std::uint16_t>(table.records_.size());
    }
    slot = it->second;
    ++table.prefixes_;
  }
  if (!header_seen) {
    line_number = line_number == 0 ? 1 : line_number;
    fail("no column header \"" + std::string(kHeader) + "\"; is this a number-location table?");
  }
  return table;
}

Table Table::load(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw LoadError(path + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw LoadError(path + ": not a regular file");
  }
  if (st.st_size == 0) {
    ::close(fd);
    return parse({}, path);
  }
  // Mapped rather than read, so the file's pages leave memory once the table is built.
  void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) throw LoadError(path + ": cannot map: " + std::strerror(errno));
  ::madvise(data, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
  struct Unmap {
    void* p;
    std::size_t n;
    ~Unmap() { ::munmap(p, n); }
  } unmap{data, static_cast<std::size_t>(st.st_size)};
  return parse({static_cast<const char*>(data), static_cast<std::size_t>(st.st_size)}, path);
}

}  // namespace locator
