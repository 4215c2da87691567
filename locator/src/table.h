// The number-location table: every 7-digit mobile prefix maps straight to one record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace locator {

struct Record {
  std::string province, city, area_code, post_code, corp, card;
  // Answers are mostly these bytes; rendering them once at load keeps a request to a copy.
  std::string text_tail;  // "QueryResult:True\r\n...Card:...\r\n"
  std::string json_tail;  // ,"QueryResult":true,...}
  std::string csv_tail;   // ,True,province,...,card (quoted where a field needs it)
  std::string tsv_tail;   // the same with tabs
};

// The six answer fields of one row, in the order of Record.
using Fields = std::array<std::string_view, 6>;

// A data file that cannot be used; `what()` names the file and line (or byte).
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one loaded file contributed, as GET /about reports it.
struct SourceInfo {
  std::string file;
  std::string format;   // "tsv" (the service's own), "csv" (a header row naming columns), "phone.dat"
  std::string version;  // the file's version or date line; empty when it has none
  std::size_t rows = 0;
};

// How many valid prefixes of the merged table have each answer field.
struct Coverage {
  std::size_t valid = 0, place = 0, area_code = 0, post_code = 0, carrier = 0;
};

class Table {
 public:
  static constexpr std::uint32_t kFirstPrefix = 1000000;
  static constexpr std::uint32_t kPrefixCount = 1000000;  // 1000000..1999999

  // One data file's bytes, in any format the service reads; `name` is how errors refer to
  // it. Throws LoadError.
  static Table parse(std::string_view bytes, std::string_view name);
  // The files in order, each overriding the earlier ones field by field. Throws LoadError.
  static Table load(const std::vector<std::string>& paths);
  static Table load(const std::string& path) { return load(std::vector{path}); }

  // The record of an 11-digit number already reduced to digits, or null when the number
  // lies in no block of the table.
  const Record* find_digits(std::string_view eleven_digits) const noexcept {
    std::uint32_t prefix = 0;
    for (int i = 0; i < 7; ++i) prefix = prefix * 10 + static_cast<std::uint32_t>(eleven_digits[i] - '0');
    prefix -= kFirstPrefix;
    if (prefix >= kPrefixCount) return nullptr;
    const std::uint32_t slot = index_[prefix];
    return slot == 0 ? nullptr : &records_[slot - 1];
  }

  // Starts loading the index entry of an 11-digit number that find_digits will be asked for
  // soon: over a long list of numbers the wait for memory, not the work, takes the time.
  void prefetch_digits(std::string_view eleven_digits) const noexcept {
    std::uint32_t prefix = 0;
    for (int i = 0; i < 7; ++i) prefix = prefix * 10 + static_cast<std::uint32_t>(eleven_digits[i] - '0');
    prefix -= kFirstPrefix;
    if (prefix < kPrefixCount) __builtin_prefetch(&index_[prefix]);
  }

  std::size_t prefix_count() const noexcept { return coverage_.valid; }
  std::size_t record_count() const noexcept { return records_.size(); }
  const Coverage& coverage() const noexcept { return coverage_; }
  const std::vector<SourceInfo>& sources() const noexcept { return sources_; }
  // The body of GET /about, rendered once with the table.
  const std::string& about_json() const noexcept { return about_json_; }

 private:
  friend class TableBuilder;
  std::vector<std::uint32_t> index_;  // prefix - kFirstPrefix -> record number + 1, 0 = none
  std::vector<Record> records_;
  std::vector<SourceInfo> sources_;
  Coverage coverage_;
  std::string about_json_;
};

// Merges rows from the sources, one after another, into a Table: a later source's non-empty
// field replaces the earlier value, and a prefix only a later source has becomes valid.
class TableBuilder {
 public:
  TableBuilder();
  // Starts the next source: within one source a prefix may come once, or again unchanged.
  void begin_source();
  // Returns false when this source already gave the prefix other values.
  bool add(std::uint32_t prefix, const Fields& fields);
  Table build(std::vector<SourceInfo> sources) &&;

 private:
  using Tuple = std::array<std::uint32_t, 6>;  // string ids of the six fields
  struct TupleHash {
    std::size_t operator()(const Tuple& t) const noexcept;
  };
  std::uint32_t intern(std::string_view s);
  std::uint32_t intern(const Tuple& t);

  std::unordered_map<std::string, std::uint32_t> string_ids_;
  std::vector<const std::string*> strings_;  // id -> text; id 0 is the empty string
  std::unordered_map<Tuple, std::uint32_t, TupleHash> tuple_ids_;
  std::vector<Tuple> tuples_;
  std::vector<std::uint32_t> merged_;  // prefix -> tuple id + 1
  std::vector<std::uint32_t> source_;  // prefix -> this source's tuple id + 1
  // The prefixes set in each, so that neither a small file nor the next source pays for all
  // million of them.
  std::vector<std::uint32_t> merged_touched_, source_touched_;
  std::array<std::string, 6> last_fields_;
  std::uint32_t last_id_ = 0;
  bool has_last_ = false;
};

}  // namespace locator
