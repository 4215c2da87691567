// The number-location table: every 7-digit mobile prefix maps straight to one record.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace locator {

struct Record {
  std::string province, city, area_code, post_code, corp, card;
  // Answers are mostly these bytes; rendering them once at load keeps a request to a copy.
  std::string text_tail;  // "QueryResult:True\r\n...Card:...\r\n"
  std::string json_tail;  // ,"QueryResult":true,...}
};

// A data file that cannot be used; `what()` names the file and line.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Table {
 public:
  static constexpr std::uint32_t kFirstPrefix = 1000000;
  static constexpr std::uint32_t kPrefixCount = 1000000;  // 1000000..1999999

  // Parses the tab-separated data; `name` is how errors refer to it. Throws LoadError.
  static Table parse(std::string_view text, std::string_view name);
  static Table load(const std::string& path);

  // The record of an 11-digit number already reduced to digits, or null when the number
  // lies in no block of the table.
  const Record* find_digits(std::string_view eleven_digits) const noexcept {
    std::uint32_t prefix = 0;
    for (int i = 0; i < 7; ++i) prefix = prefix * 10 + static_cast<std::uint32_t>(eleven_digits[i] - '0');
    prefix -= kFirstPrefix;
    if (prefix >= kPrefixCount) return nullptr;
    const std::uint16_t slot = index_[prefix];
    return slot == 0 ? nullptr : &records_[slot - 1];
  }

  std::size_t prefix_count() const noexcept { return prefixes_; }
  std::size_t record_count() const noexcept { return records_.size(); }

 private:
  std::vector<std::uint16_t> index_;  // prefix - kFirstPrefix -> record number + 1, 0 = none
  std::vector<Record> records_;
  std::size_t prefixes_ = 0;
};

}  // namespace locator
