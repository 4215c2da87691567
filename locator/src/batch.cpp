/*
 * Streams files of numbers into CSV, TSV or NDJSON answers. Input arrives through repeated feed
 * calls, and each call returns how far it consumed; an incomplete last line or row waits for a
 * later call, and at_end marks the final chunk. In plain mode each line is a whole number.
 * Otherwise rows are parsed as CSV or TSV with the separator guessed from the first line, and an
 * optional header row names the columns and can pick the number's column. begin_file resets
 * per-file position, while the header flag, header names and counts carry across files; errors
 * throw BatchError with file and line.
 */
#include "batch.h"

#include <algorithm>
#include <cstring>

#include "answer.h"
#include "text.h"

namespace locator {
namespace {

// Appended to the header after the input's own columns, in the order the record tails fill them.
constexpr std::string_view kAnswerColumns[] = {"QueryResult", "Province", "City", "AreaCode",
                                               "PostCode",    "Corp",     "Card"};
// A leading separator, False, then six empty fields: one per answer column after the echoed row.
constexpr std::string_view kCsvFalse = ",False,,,,,,";
constexpr std::string_view kTsvFalse = "\tFalse\t\t\t\t\t\t";

bool eleven_plain_digits(std::string_view s) {
  if (s.size() != 11) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

Batch::Batch(const Table& table, BatchOptions options) : table_(table), options_(std::move(options)) {
  // Choosing a column by name needs a header row to find it in.
  if (!options_.column_name.empty()) options_.header = true;
  // ndjson never reads false_tail_, since its answers go through append_json_answer.
  false_tail_ = options_.format == OutputFormat::tsv ? kTsvFalse : kCsvFalse;
}

// With no column chosen, each line is a number on its own.
bool Batch::plain() const noexcept { return options_.column_index == 0 && options_.column_name.empty(); }

void Batch::begin_file(std::string_view name) {
  name_ = name;
  line_ = 0;
  first_row_ = true;
  // Plain mode never expects a header: a header line there is answered like any other number.
  expect_header_ = options_.header && !plain();
  // column_index is 1-based, and 0 means none: 3 selects cells_[2], 0 selects the first cell.
  column_ = options_.column_index > 0 ? options_.column_index - 1 : 0;
}

// Always throws, so callers need no return after it.
void Batch::fail(std::uint64_t line, const std::string& why) const {
  throw BatchError(name_ + ":" + std::to_string(line) + ": " + why);
}

// The flag is set even for ndjson, which has no header, so no later call tries again.
void Batch::write_header(std::string& out, std::size_t columns) {
  header_written_ = true;
  if (options_.format == OutputFormat::ndjson) return;
  const char sep = options_.format == OutputFormat::tsv ? '\t' : ',';
  if (plain()) {
    out.append("Mobile");
  } else if (!header_names_.empty()) {
    for (std::size_t i = 0; i < header_names_.size(); ++i) {
      if (i) out.push_back(sep);
      append_delimited(out, header_names_[i], sep);
    }
  } else {
    for (std::size_t i = 0; i < columns; ++i) {
      if (i) out.push_back(sep);
      out.append("Column").append(std::to_string(i + 1));
    }
  }
  for (std::string_view name : kAnswerColumns) out.push_back(sep), out.append(name);
  out.push_back('\n');
}

void Batch::finish(std::string& out) {
  // Gives an input that produced no rows its header too, at least one column wide.
  if (!header_written_) write_header(out, std::max<std::size_t>(options_.column_index, 1));
}

// The answer columns after the row's own; the echo of the number is the caller's.
void Batch::count(const Record* r) {
  // Every answered line counts, found or not; valid and with_city count only found records.
  ++counts_.lines;
  if (r) {
    ++counts_.valid;
    counts_.with_city += !r->city.empty();
  }
}

void Batch::answer_tail(const Record* r, std::string& out) {
  if (options_.format == OutputFormat::tsv) out.append(r ? std::string_view(r->tsv_tail) : false_tail_);
  else out.append(r ? std::string_view(r->csv_tail) : false_tail_);
  out.push_back('\n');
}

// Both paths echo the number and add its answer, so each input line yields one output line.
void Batch::answer_line(std::string_view line, std::string& out) {
  if (options_.format == OutputFormat::ndjson) {
    count(append_json_answer(table_, line, scratch_, out));
    out.push_back('\n');
    return;
  }
  // Most lines are 11 plain digits: nothing to check, quote or copy aside.
  const Record* r;
  // The fast path echoes the digits unquoted and skips the UTF-8 check, since digits need neither.
  if (line.size() == 11 && line[0] == '1' && eleven_plain_digits(line)) {
    out.append(line);
    r = table_.find_digits(line);
  } else {
    // line_ already holds this line's 1-based number, because feed increments it first.
    if (!valid_utf8(line)) fail(line_, "not UTF-8 text, though the file began as UTF-8");
    append_delimited(out, line, options_.format == OutputFormat::tsv ? '\t' : ',');
    r = locate(table_, line, scratch_);
  }
  count(r);
  answer_tail(r, out);
}

void Batch::answer_cells(std::string& out) {
  // A row too short for the chosen column looks up an empty number and gets the False tail.
  const std::string_view number = column_ < cell_count_ ? std::string_view(cells_[column_]) : std::string_view{};
  if (options_.format == OutputFormat::ndjson) {
    count(append_json_answer(table_, number, scratch_, out));
    out.push_back('\n');
    return;
  }
  const char sep = options_.format == OutputFormat::tsv ? '\t' : ',';
  // Echoes every cell of the row, not only the number's cell.
  for (std::size_t i = 0; i < cell_count_; ++i) {
    if (i) out.push_back(sep);
    append_delimited(out, cells_[i], sep);
  }
  const Record* r = locate(table_, number, scratch_);
  count(r);
  answer_tail(r, out);
}

void Batch::take_header() {
  // Names are kept only from the first header row seen before any output, so a later file's header
  // does not relabel the columns.
  if (!header_written_ && header_names_.empty())
    header_names_.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(cell_count_));
  if (options_.column_name.empty()) return;
  // The first cell that matches exactly wins; column_ is looked up again for each file's header.
  for (std::size_t i = 0; i < cell_count_; ++i)
    if (cells_[i] == options_.column_name) {
      column_ = i;
      return;
    }
  fail(line_, "no column \"" + options_.column_name + "\" in the header row");
}

// One CSV/TSV row from text[pos]: fields in double quotes may hold the separator, line breaks
// and doubled quotes. Leaves pos after the row's line break.
Batch::Parse Batch::parse_row(std::string_view text, std::size_t& pos, bool at_end) {
  // Errors point at the row's first line, even when a quoted field spans several lines.
  const std::size_t n = text.size();
  const std::uint64_t start_line = line_ + 1;
  std::uint64_t breaks = 0;
  std::size_t i = pos;
  cell_count_ = 0;
  for (;;) {
    // cells_ only grows and is reused between rows; cell_count_ tells how many cells the current
    // row uses.
    if (cell_count_ == cells_.size()) cells_.emplace_back();
    std::string& cell = cells_[cell_count_++];
    cell.clear();
    if (i < n && text[i] == '"') {
      ++i;
      for (;;) {
        const std::size_t q = text.find('"', i);
        if (q == std::string_view::npos) {
          // Returning leaves pos and line_ as they were, so the whole row is parsed again once
          // more text has come.
          if (!at_end) return Parse::more;
          fail(start_line, "a quote is left open to the end of the file");
        }
        const std::string_view part = text.substr(i, q - i);
        breaks += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
        cell.append(part);
        // A quote ending the chunk may be the first half of a doubled quote, so the next character
        // must be seen first.
        if (q + 1 == n && !at_end) return Parse::more;
        if (q + 1 < n && text[q + 1] == '"') {
          cell.push_back('"');
          i = q + 2;
          continue;
        }
        i = q + 1;
        break;
      }
      // What a careless writer leaves after the closing quote belongs to the field.
      while (i < n && text[i] != separator_ && text[i] != '\n' && !(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n'))
        cell.push_back(text[i++]);
    } else {
      std::size_t e = i;
      while (e < n && text[e] != separator_ && text[e] != '\n') ++e;
      cell.assign(text.substr(i, e - i));
      i = e;
      // Drops the CR of a CRLF end in an unquoted field.
      if (i < n && text[i] == '\n' && !cell.empty() && cell.back() == '\r') cell.pop_back();
      // The same for a last line that ends in CR without a line break.
      if (i == n && at_end && !cell.empty() && cell.back() == '\r') cell.pop_back();
    }
    if (i < n && text[i] == separator_) {
      ++i;
      continue;
    }
    // The scan after a closing quote stops before a CR that begins CRLF, so it is skipped here.
    if (i < n && text[i] == '\r') ++i;  // after a quoted field
    if (i < n && text[i] == '\n') {
      ++breaks;
      ++i;
      break;
    }
    if (i >= n) {
      if (!at_end) return Parse::more;
      ++breaks;  // a last line without its line break is still a line
      break;
    }
  }
  // Checked over the raw row, quotes and separators included, once the row is complete.
  if (!valid_utf8(text.substr(pos, i - pos))) fail(start_line, "not UTF-8 text, though the file began as UTF-8");
  // Counts breaks inside quoted fields too, so the next row's start_line is right.
  line_ += breaks;
  pos = i;
  return Parse::row;
}

std::size_t Batch::feed(std::string_view text, bool at_end, std::string& out) {
  std::size_t pos = 0;
  const std::size_t n = text.size();
  if (plain()) {
    // The plain header is written on the first feed call, before any answer.
    if (!header_written_) write_header(out, 1);
    // In groups: the index entries of a group's numbers are fetched from memory together
    // before the first is answered.
    constexpr std::size_t kGroup = 16;
    // The views point into text and are answered within this call, before text can change.
    std::string_view group[kGroup];
    for (bool more = true; more && pos < n;) {
      std::size_t count = 0;
      while (count < kGroup && pos < n) {
        const void* found = std::memchr(text.data() + pos, '\n', n - pos);
        std::string_view line;
        if (found) {
          const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
          line = text.substr(pos, end - pos);
          pos = end + 1;
        } else {
          more = false;
          // A last line without its line break waits for more text unless this is the end; pos
          // stays at its start.
          if (!at_end) break;
          line = text.substr(pos);
          pos = n;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only lines of 11 plain digits are prefetched; others may still find a record through
        // locate.
        if (line.size() == 11 && eleven_plain_digits(line)) table_.prefetch_digits(line);
        group[count++] = line;
      }
      for (std::size_t i = 0; i < count; ++i) {
        // Incremented before answering, so errors report 1-based line numbers.
        ++line_;
        answer_line(group[i], out);
      }
    }
    return pos;
  }
  while (pos < n) {
    if (first_row_) {
      // A tab in the first line makes the file TSV; a comma-separated file has none there.
      const auto end = text.find('\n', pos);
      // The separator guess needs the complete first line, for example "name\tphone" gives TSV and
      // "name,phone" gives CSV.
      if (end == std::string_view::npos && !at_end) break;
      separator_ = text.substr(pos, end - pos).find('\t') != std::string_view::npos ? '\t' : ',';
      first_row_ = false;
    }
    std::size_t p = pos;
    // On Parse::more, pos still marks the row's start and is what feed returns.
    if (parse_row(text, p, at_end) == Parse::more) break;
    pos = p;
    if (expect_header_) {
      expect_header_ = false;
      take_header();
      continue;
    }
    // Without header names, the first data row's width sets the number of Column headers.
    if (!header_written_) write_header(out, cell_count_);
    answer_cells(out);
  }
  return pos;
}

}  // namespace locator
