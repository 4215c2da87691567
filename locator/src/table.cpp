/*
 * Builds the number-location table from data files. Each file is mapped into memory and parsed
 * into one TableBuilder, which interns field strings and six-field tuples and overlays each
 * source's rows on the earlier ones prefix by prefix. build, called once on the builder as an
 * rvalue, then turns every tuple some prefix still ends on into a Record with its four answer
 * tails rendered up front, fills the prefix index and coverage counts, and renders the /about
 * body.
 */
#include "table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "source.h"
#include "text.h"

namespace locator {
namespace {

// The fields after QueryResult, in the order both formats give them.
template <class Visit>
void each_field(const Record& r, Visit visit) {
  // This order fixes the key order of the text and JSON tails and the column order of the CSV and
  // TSV tails alike.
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

void append_json_string(std::string& s, std::string_view value) {
  s.push_back('"');
  append_json_escaped(s, value);
  s.push_back('"');
}

std::string render_json_tail(const Record& r) {
  std::string s = ",\"QueryResult\":true";
  each_field(r, [&s](std::string_view key, std::string_view value) {
    s.append(",\"").append(key).append("\":");
    append_json_string(s, value);
  });
  s.push_back('}');
  return s;
}

std::string render_delimited_tail(const Record& r, char separator) {
  // The tail opens with the separator so that it can follow the number's own column directly, e.g.
  // ",True,province,...,card".
  std::string s{separator};
  s.append("True");
  each_field(r, [&](std::string_view, std::string_view value) {
    s.push_back(separator);
    append_delimited(s, value, separator);
  });
  return s;
}

std::string render_about(const std::vector<SourceInfo>& sources, const Coverage& c) {
  std::string s = "{\"tables\":[";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const SourceInfo& t = sources[i];
    std::string printable;
    // Every entry but the first is preceded by a comma.
    s.append(i ? ",{\"file\":" : "{\"file\":");
    append_printable(printable, t.file);
    append_json_string(s, printable);
    s.append(",\"format\":");
    append_json_string(s, t.format);
    s.append(",\"version\":");
    if (t.version.empty()) {
      s.append("null");
    } else {
      printable.clear();
      append_printable(printable, t.version);
      append_json_string(s, printable);
    }
    s.append(",\"rows\":").append(std::to_string(t.rows)).push_back('}');
  }
  s.append("],\"prefixes\":{\"valid\":").append(std::to_string(c.valid));
  s.append(",\"with_province_and_city\":").append(std::to_string(c.place));
  s.append(",\"with_area_code\":").append(std::to_string(c.area_code));
  s.append(",\"with_post_code\":").append(std::to_string(c.post_code));
  s.append(",\"with_carrier\":").append(std::to_string(c.carrier));
  s.append("}}\n");
  return s;
}

// The whole file's bytes, mapped rather than read so that its pages leave memory once the
// table is built; handed to `use` while the mapping lasts.
template <class Use>
auto with_file_bytes(const std::string& path, Use use) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw LoadError(path + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw LoadError(path + ": not a regular file");
  }
  // A zero-length mmap fails, so an empty file is handed on as an empty view without being mapped.
  if (st.st_size == 0) {
    ::close(fd);
    return use(std::string_view{});
  }
  void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) throw LoadError(path + ": cannot map: " + std::strerror(errno));
  ::madvise(data, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
  // The destructor unmaps once `use` returns, and also when it throws, e.g. a LoadError from
  // parsing.
  struct Unmap {
    void* p;
    std::size_t n;
    ~Unmap() { ::munmap(p, n); }
  } unmap{data, static_cast<std::size_t>(st.st_size)};
  return use(std::string_view{static_cast<const char*>(data), static_cast<std::size_t>(st.st_size)});
}

}  // namespace

std::size_t TableBuilder::TupleHash::operator()(const Tuple& t) const noexcept {
  std::size_t h = 0;
  // For each id, multiply by 1000003 then XOR: for {1,2,0,0,0,0} h goes 1, then 1000003^2 =
  // 1000001, then keeps multiplying.
  for (std::uint32_t v : t) h = h * 1000003u ^ v;
  return h;
}

TableBuilder::TableBuilder() : merged_(Table::kPrefixCount, 0), source_(Table::kPrefixCount, 0) {
  // Makes id 0 the empty string, so a zero in a tuple means an empty field, which the overlay in
  // add relies on.
  intern(std::string_view{});
}

std::uint32_t TableBuilder::intern(std::string_view s) {
  auto [it, inserted] = string_ids_.try_emplace(std::string(s), static_cast<std::uint32_t>(strings_.size()));
  if (inserted) strings_.push_back(&it->first);  // node-based: the key never moves
  return it->second;
}

std::uint32_t TableBuilder::intern(const Tuple& t) {
  auto [it, inserted] = tuple_ids_.try_emplace(t, static_cast<std::uint32_t>(tuples_.size()));
  if (inserted) tuples_.push_back(t);
  return it->second;
}

void TableBuilder::begin_source() {
  // Resets only the slots the previous source set, not all million.
  for (std::uint32_t p : source_touched_) source_[p] = 0;
  source_touched_.clear();
}

bool TableBuilder::add(std::uint32_t prefix, const Fields& fields) {
  // Tables come sorted by prefix and neighbours mostly share a place: the last row's tuple
  // spares most of the hashing.
  if (!has_last_ || !std::equal(fields.begin(), fields.end(), last_fields_.begin())) {
    Tuple row;
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = intern(fields[i]);
    last_id_ = intern(row);
    // The fields are copied, because the views may point into text that is gone by the next row.
    for (std::size_t i = 0; i < fields.size(); ++i) last_fields_[i].assign(fields[i]);
    has_last_ = true;
  }
  const std::uint32_t id = last_id_;
  const Tuple& row = tuples_[id];
  // The prefix must lie in 1000000..1999999: p indexes both arrays without a check.
  const std::uint32_t p = prefix - Table::kFirstPrefix;
  std::uint32_t& seen = source_[p];
  // A prefix repeated in one source is accepted only with the same tuple; either way the first
  // occurrence has already been merged.
  if (seen != 0) return seen == id + 1;
  seen = id + 1;
  source_touched_.push_back(p);
  std::uint32_t& slot = merged_[p];
  // No earlier source had this prefix: it becomes valid with this row's tuple as it stands.
  if (slot == 0) {
    slot = id + 1;
    merged_touched_.push_back(p);
    return true;
  }
  Tuple merged = tuples_[slot - 1];
  // Only non-empty fields override: merged {P, C, A, Z, K, D} with row {0, 0, 0, 0, K2, 0} gives
  // {P, C, A, Z, K2, D}, interned as a new tuple.
  for (std::size_t i = 0; i < row.size(); ++i)
    if (row[i] != 0) merged[i] = row[i];
  slot = intern(merged) + 1;
  return true;
}

Table TableBuilder::build(std::vector<SourceInfo> sources) && {
  Table table;
  table.index_.assign(Table::kPrefixCount, 0);
  // Only the tuples some prefix still ends on become records; an overridden one is dropped.
  std::vector<std::uint32_t> record_of(tuples_.size(), 0);
  // In prefix order, so that records are numbered the same whatever order the rows came in.
  // Tables mostly come sorted, and sorting a sorted half million still costs a fifth of a load.
  if (!std::is_sorted(merged_touched_.begin(), merged_touched_.end()))
    std::sort(merged_touched_.begin(), merged_touched_.end());
  for (std::uint32_t p : merged_touched_) {
    // record_of holds record number + 1, with 0 meaning not yet rendered, so prefixes that share a
    // tuple share one Record.
    std::uint32_t& record = record_of[merged_[p] - 1];
    if (record == 0) {
      const Tuple& t = tuples_[merged_[p] - 1];
      Record r{*strings_[t[0]], *strings_[t[1]], *strings_[t[2]], *strings_[t[3]], *strings_[t[4]], *strings_[t[5]],
               {}, {}, {}, {}};
      r.text_tail = render_text_tail(r);
      r.json_tail = render_json_tail(r);
      r.csv_tail = render_delimited_tail(r, ',');
      r.tsv_tail = render_delimited_tail(r, '\t');
      table.records_.push_back(std::move(r));
      record = static_cast<std::uint32_t>(table.records_.size());
    }
    table.index_[p] = record;
    const Record& r = table.records_[record - 1];
    Coverage& c = table.coverage_;
    ++c.valid;
    // A place counts only when both the province and the city are present.
    c.place += !r.province.empty() && !r.city.empty();
    c.area_code += !r.area_code.empty();
    c.post_code += !r.post_code.empty();
    c.carrier += !r.corp.empty();
  }
  // Rendered from the sources before they are moved into the table.
  table.about_json_ = render_about(sources, table.coverage_);
  table.sources_ = std::move(sources);
  return table;
}

Table Table::parse(std::string_view bytes, std::string_view name) {
  TableBuilder builder;
  SourceInfo info = parse_source(bytes, name, builder);
  return std::move(builder).build({std::move(info)});
}

Table Table::load(const std::vector<std::string>& paths) {
  TableBuilder builder;
  std::vector<SourceInfo> sources;
  for (const std::string& path : paths)
    sources.push_back(with_file_bytes(path, [&](std::string_view bytes) { return parse_source(bytes, path, builder); }));
  return std::move(builder).build(std::move(sources));
}

}  // namespace locator
