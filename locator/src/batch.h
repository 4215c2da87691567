// The lookup command's answers as a pure function of the text read: rows of decoded text in,
// answer rows out, so that tests and the fuzzer reach it without files. Reading, decoding and
// writing are the driver's (lookup.h).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "table.h"

namespace locator {

enum class OutputFormat { csv, tsv, ndjson };

struct BatchOptions {
  OutputFormat format = OutputFormat::csv;
  // Plain lines (the whole line is the number) when both are unset; otherwise CSV or TSV rows
  // and the 1-based column, or the column the header row names.
  std::size_t column_index = 0;
  std::string column_name;
  bool header = false;  // the first row of each file names its columns (always so with a name)
};

struct BatchCounts {
  std::uint64_t lines = 0;  // rows answered
  std::uint64_t valid = 0;  // of them, numbers in a block of the table
  std::uint64_t with_city = 0;
};

// Input that cannot be answered; `what()` is "NAME:LINE: reason".
class BatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Batch {
 public:
  Batch(const Table& table, BatchOptions options);

  // The next text comes from the file `name` (for errors): line numbers start again, and a
  // header row is expected again where there is one.
  void begin_file(std::string_view name);
  // Answers every complete row at the front of `text` (UTF-8, no BOM), appending to `out`, and
  // returns how many bytes it took; the caller gives the rest again with more text after it.
  // With `at_end` the rest is the file's last row, with or without its line break.
  // Throws BatchError.
  std::size_t feed(std::string_view text, bool at_end, std::string& out);
  // Writes the header row if no row has written it yet (an empty input still gets one).
  void finish(std::string& out);

  const BatchCounts& counts() const noexcept { return counts_; }
  std::uint64_t line() const noexcept { return line_; }  // physical lines of this file taken

 private:
  enum class Parse { row, more };
  Parse parse_row(std::string_view text, std::size_t& pos, bool at_end);
  void take_header();
  void write_header(std::string& out, std::size_t columns);
  bool plain() const noexcept;
  void count(const Record* r);
  void answer_tail(const Record* r, std::string& out);
  void answer_line(std::string_view line, std::string& out);
  void answer_cells(std::string& out);
  [[noreturn]] void fail(std::uint64_t line, const std::string& why) const;

  const Table& table_;
  BatchOptions options_;
  std::string_view false_tail_;
  std::string name_;
  std::uint64_t line_ = 0;
  bool header_written_ = false;
  bool expect_header_ = false;
  bool first_row_ = true;    // of this file: its separator is not known yet
  char separator_ = ',';
  std::size_t column_ = 0;   // 0-based index of the number's cell in this file
  std::vector<std::string> cells_;
  std::size_t cell_count_ = 0;
  std::vector<std::string> header_names_;
  std::string scratch_, printable_;
  BatchCounts counts_;
};

}  // namespace locator
