// quorvin-locator lookup as a process: real files in a temporary folder, the small table of
// support.h, exact outputs in each format.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace locator::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  // Read in binary mode, so CR LF and non-UTF-8 bytes come back exactly as the program wrote them.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, std::string_view bytes) {
  // Writes the bytes unchanged and truncates any earlier file of that name.
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string to_gbk(const std::string& utf8) {
  // The output buffer is twice the input size. A Chinese character takes two GBK bytes against
  // three in UTF-8, and ASCII takes one byte in both, so the buffer is large enough for these
  // inputs.
  const iconv_t cd = iconv_open("GBK", "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size(), out_left = out.size();
  char* o = out.data();
  iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// A temporary folder with the small table in it, removed afterwards.
class Folder {
 public:
  // The pid and a per-process counter keep folder names apart across parallel test processes and
  // across several folders in one test. small.tsv is written at once, so every run has the table.
  Folder() : path_(fs::temp_directory_path() / ("locator-lookup-" + std::to_string(getpid()) + "-" +
                                                std::to_string(counter_++))) {
    fs::create_directories(path_);
    write_file(path_ / "small.tsv", kTable);
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The names are sorted so tests can compare them with fixed lists. small.tsv is always among
  // them.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// status stays -1 only if the child's exit status is never set. lookup always fills it from
// waitpid.
struct Result {
  int status = -1;
  std::string out, err;
};

// Runs `quorvin-locator lookup ARGS` on the small table alone, with `input` as standard input.
Result lookup(const Folder& folder, std::vector<std::string> args, std::string_view input = "",
              const std::function<void()>& in_child = {}) {
  // The child's three standard streams go through files in the folder rather than pipes, so a
  // large output cannot fill a pipe and stall the parent in waitpid. The files are removed before
  // returning, so folder.files() later shows only what the test and the program left.
  const fs::path in = folder / "stdin", out = folder / "stdout", err = folder / "stderr";
  write_file(in, input);
  // The table options come before the test's own arguments, so every run uses the small table
  // alone.
  args.insert(args.begin(), {"lookup", "--no-default-table", "--data", (folder / "small.tsv").string()});
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(in.c_str(), O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    // in_child runs after the redirections and before execv, so anything it sets, such as a
    // resource limit, carries into the program.
    if (in_child) in_child();
    std::vector<char*> argv{const_cast<char*>(LOCATOR_EXE)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(LOCATOR_EXE, argv.data());
    // Reached only if execv fails. _exit ends this copied test process without flushing the
    // parent's stdio buffers or running exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by a signal is reported as 128 plus the signal number, as shells do: SIGTERM (15)
  // gives 143, which no expected status matches.
  Result r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(out), read_file(err)};
  fs::remove(in), fs::remove(out), fs::remove(err);
  return r;
}

// The answer columns appended after the input's own columns. Each tail below starts with the comma
// that separates it from the looked-up field.
const std::string kHead = "QueryResult,Province,City,AreaCode,PostCode,Corp,Card";
const std::string kBeijing = ",True,北京,北京,010,,中国移动,";
const std::string kShenzhen = ",True,广东,深圳,0755,518000,中国联通,测试卡";
const std::string kCarrierOnly = ",True,,,,,中国广电,";
// A line with no answer: every field after False is empty.
const std::string kFalse = ",False,,,,,,";

std::string tabs(std::string s) {
  // Every comma is replaced, so this fits only strings whose commas are all separators. Cases with
  // quoted commas spell out their TSV by hand.
  std::replace(s.begin(), s.end(), ',', '\t');
  return s;
}

// Builds the expected NDJSON line from a CSV tail. substr(6) skips ",True,". For kBeijing, getline
// yields 北京, 北京, 010, "", 中国移动 and drops the empty Card after the trailing comma. resize(6)
// restores it as "".
std::string json(const std::string& mobile, const std::string& tail) {
  if (tail == kFalse)
    return "{\"Mobile\":\"" + mobile +
           "\",\"QueryResult\":false,\"Province\":\"\",\"City\":\"\",\"AreaCode\":\"\",\"PostCode\":\"\","
           "\"Corp\":\"\",\"Card\":\"\"}\n";
  std::vector<std::string> f;
  std::stringstream s(tail.substr(6));
  for (std::string part; std::getline(s, part, ',');) f.push_back(part);
  f.resize(6);
  return "{\"Mobile\":\"" + mobile + "\",\"QueryResult\":true,\"Province\":\"" + f[0] + "\",\"City\":\"" + f[1] +
         "\",\"AreaCode\":\"" + f[2] + "\",\"PostCode\":\"" + f[3] + "\",\"Corp\":\"" + f[4] + "\",\"Card\":\"" +
         f[5] + "\"}\n";
}

// One input and its exact expected output in each of the three formats. args adds to the common
// lookup options.
struct Case {
  std::string name;
  std::string input;
  std::vector<std::string> args;
  std::string csv, tsv, ndjson;
};

std::vector<Case> cases() {
  // The blank line still gets a row, with an empty Mobile and False, and the last line, without a
  // line break, is answered too. In the "plain line with a comma" case, TSV quotes only the line
  // holding a quote, while CSV quotes both. In the header cases, NDJSON carries only the looked-up
  // field, not the input's other columns. Without a header, columns are named Column1, Column2,
  // and a line lacking the chosen column answers False with an empty Mobile. Empty input still
  // yields the CSV or TSV header line but no NDJSON line.
  return {
      {"plain", "13800138000\n18607551234\n19234560000\n", {},
       "Mobile," + kHead + "\n13800138000" + kBeijing + "\n18607551234" + kShenzhen + "\n19234560000" +
           kCarrierOnly + "\n",
       tabs("Mobile," + kHead + "\n13800138000" + kBeijing + "\n18607551234" + kShenzhen + "\n19234560000" +
            kCarrierOnly + "\n"),
       json("13800138000", kBeijing) + json("18607551234", kShenzhen) + json("19234560000", kCarrierOnly)},
      // Every line gets its answer, in order: forms with a country code, blanks, CR LF, words,
      // a number in no block, and a last line without its line break.
      {"forms, blanks and words", "+86 138-0013-8000\r\n\r\n0086 186 0755 1234\r\nhello\r\n13900000000\r\n8613800138000",
       {},
       "Mobile," + kHead + "\n+86 138-0013-8000" + kBeijing + "\n" + kFalse + "\n0086 186 0755 1234" + kShenzhen +
           "\nhello" + kFalse + "\n13900000000" + kFalse + "\n8613800138000" + kBeijing + "\n",
       tabs("Mobile," + kHead + "\n+86 138-0013-8000" + kBeijing + "\n" + kFalse + "\n0086 186 0755 1234" +
            kShenzhen + "\nhello" + kFalse + "\n13900000000" + kFalse + "\n8613800138000" + kBeijing + "\n"),
       json("+86 138-0013-8000", kBeijing) + json("", kFalse) + json("0086 186 0755 1234", kShenzhen) +
           json("hello", kFalse) + json("13900000000", kFalse) + json("8613800138000", kBeijing)},
      {"BOM dropped", "\xEF\xBB\xBF" "13800138000\n", {},
       "Mobile," + kHead + "\n13800138000" + kBeijing + "\n",
       tabs("Mobile," + kHead + "\n13800138000" + kBeijing + "\n"), json("13800138000", kBeijing)},
      // A plain line holding the separator or a quote comes back quoted.
      {"plain line with a comma", "138,0013\n\"x\n", {},
       "Mobile," + kHead + "\n\"138,0013\"" + kFalse + "\n\"\"\"x\"" + kFalse + "\n",
       tabs("Mobile," + kHead + "\n") + "138,0013" + tabs(kFalse) + "\n\"\"\"x\"" + tabs(kFalse) + "\n",
       json("138,0013", kFalse) + json("\\\"x", kFalse)},
      // Quoted fields keep their comma, line break and doubled quote; the columns are kept.
      {"CSV with header by name",
       "name,phone,note\n\"Li, Si\",13800138000,a\n\"two\nlines \"\"q\"\"\",186 0755 1234,\nWang,,x\n",
       {"--column", "phone"},
       "name,phone,note," + kHead + "\n\"Li, Si\",13800138000,a" + kBeijing +
           "\n\"two\nlines \"\"q\"\"\",186 0755 1234," + kShenzhen + "\nWang,,x" + kFalse + "\n",
       "name\tphone\tnote\t" + tabs(kHead) + "\nLi, Si\t13800138000\ta" + tabs(kBeijing) +
           "\n\"two\nlines \"\"q\"\"\"\t186 0755 1234\t" + tabs(kShenzhen) + "\nWang\t\tx" + tabs(kFalse) + "\n",
       json("13800138000", kBeijing) + json("186 0755 1234", kShenzhen) + json("", kFalse)},
      {"TSV by number, CR LF", "a\t13800138000\r\nb c\tx\r\nshort\r\n", {"--column", "2"},
       "Column1,Column2," + kHead + "\na,13800138000" + kBeijing + "\nb c,x" + kFalse + "\nshort" + kFalse + "\n",
       tabs("Column1,Column2," + kHead + "\na,13800138000" + kBeijing + "\nb c,x" + kFalse + "\nshort" + kFalse +
            "\n"),
       json("13800138000", kBeijing) + json("x", kFalse) + json("", kFalse)},
      {"GBK CSV by header name", to_gbk("姓名,手机\n张三,13800138000\n李四,18607551234\n"), {"--column", "手机"},
       "姓名,手机," + kHead + "\n张三,13800138000" + kBeijing + "\n李四,18607551234" + kShenzhen + "\n",
       tabs("姓名,手机," + kHead + "\n张三,13800138000" + kBeijing + "\n李四,18607551234" + kShenzhen + "\n"),
       json("13800138000", kBeijing) + json("18607551234", kShenzhen)},
      {"header with --column N", "phone\n13800138000\n", {"--column", "1", "--header"},
       "phone," + kHead + "\n13800138000" + kBeijing + "\n", tabs("phone," + kHead + "\n13800138000" + kBeijing + "\n"),
       json("13800138000", kBeijing)},
      {"empty input", "", {}, "Mobile," + kHead + "\n", tabs("Mobile," + kHead + "\n"), ""},
  };
}

// gtest prints a failing parameter with this, showing the case name rather than its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LookupFormats : public ::testing::TestWithParam<Case> {};

// Each format reads the input from stdin. --quiet keeps stderr empty, so any message is a failure.
TEST_P(LookupFormats, AnswersEveryLineInOrderInEachFormat) {
  const Case& c = GetParam();
  Folder folder;
  const std::pair<const char*, const std::string*> formats[] = {{"csv", &c.csv}, {"tsv", &c.tsv}, {"ndjson", &c.ndjson}};
  for (const auto& [format, expected] : formats) {
    auto args = c.args;
    args.insert(args.end(), {"--format", format, "--quiet"});
    const Result r = lookup(folder, args, c.input);
    EXPECT_EQ(r.status, 0) << format << ": " << r.err;
    EXPECT_EQ(r.out, *expected) << format;
    EXPECT_EQ(r.err, "") << format;
  }
  // The same input from a file named on the command line, written with -o.
  write_file(folder / "in.txt", c.input);
  // Read from a named file and written with -o, stdout stays empty and the file matches the CSV
  // expectation, so csv is the format used when none is given.
  const Result r = lookup(folder, [&] {
    auto args = c.args;
    args.insert(args.end(), {(folder / "in.txt").string(), "-o", (folder / "out.csv").string()});
    return args;
  }());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(folder / "out.csv"), c.csv);
}

// gtest allows only letters, digits and underscores in test names, so every other character
// becomes '_': "forms, blanks and words" becomes forms__blanks_and_words.
INSTANTIATE_TEST_SUITE_P(Lookup, LookupFormats, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// Of the three lines, 13800138000 and 19234560000 are valid, and only the Beijing number has a
// city, since 19234560000 matches only a carrier. "x" is counted as a line but not as valid.
TEST(Lookup, SummaryLineCountsLinesValidAndWithCity) {
  Folder folder;
  const Result r = lookup(folder, {}, "13800138000\n19234560000\nx\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.starts_with("3 lines, 2 valid, 1 with a city, in ")) << r.err;
  // Not a terminal: no progress bar.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
}

// Only the first file's header row is written. The "phone" headers of stdin ("-") and b.csv are
// read as headers and skipped, and the rows keep the order in which the files were named.
TEST(Lookup, SeveralFilesOneHeader) {
  Folder folder;
  write_file(folder / "a.csv", "phone\n13800138000\n");
  write_file(folder / "b.csv", "phone\n18607551234\n");
  const Result r = lookup(folder, {"--column", "phone", "--quiet", (folder / "a.csv").string(), "-",
                                   (folder / "b.csv").string()},
                          "phone\nx\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "phone," + kHead + "\n13800138000" + kBeijing + "\nx" + kFalse + "\n18607551234" + kShenzhen + "\n");
}

// error is the part of the message after the input file's path, starting at ":line:".
struct BadInput {
  std::string name, input;
  std::vector<std::string> args;
  std::string error;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class LookupStops : public ::testing::TestWithParam<BadInput> {};

// A bad input ends with status 1 and exactly one line on stderr: path, line number and reason.
TEST_P(LookupStops, WithFileAndLine) {
  const BadInput& c = GetParam();
  Folder folder;
  write_file(folder / "in.csv", c.input);
  auto args = c.args;
  args.push_back((folder / "in.csv").string());
  const Result r = lookup(folder, args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, (folder / "in.csv").string() + c.error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, LookupStops,
    ::testing::Values(
        BadInput{"open_quote", "phone\n1\n\"13800138000\n2\n3\n", {"--column", "phone"},
                 ":3: a quote is left open to the end of the file"},
        BadInput{"no_such_column", "name,tel\n", {"--column", "phone"}, ":1: no column \"phone\" in the header row"},
        // Past the first block, from which the encoding is judged.
        BadInput{"not_utf8_after_a_utf8_start", [] {
                   std::string s;
                   for (int i = 0; i < 1100; ++i) s += std::string(999, 'a') + "\n";
                   return s + "\xff\n";
                 }(),
                 {}, ":1101: not UTF-8 text, though the file began as UTF-8"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace locator::test

namespace locator::test {
namespace {

// Enough answers to pass the program's output block a few times before the end.
std::string many_numbers(int n) {
  // Each line is 12 bytes, so 200000 numbers make 2,400,000 bytes of input, and each answer row is
  // longer than its input line.
  std::string s;
  for (int i = 0; i < n; ++i) s += "13800138000\n";
  return s;
}

// existing puts an old out.csv in place before the run. succeeds says the run should end with
// status 0 and a new out.csv.
struct OutputCase {
  std::string name, input;
  std::vector<std::string> args;
  bool file_size_limit = false;
  bool existing = false;  // out.csv holds "old\n" before the run
  bool succeeds = false;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class LookupOutputFile : public ::testing::TestWithParam<OutputCase> {};

// The name shows the old file, or nothing, until a run completes; no temporary file stays.
TEST_P(LookupOutputFile, TakesItsNameOnlyWhenComplete) {
  // The folder's exact listing is compared, so any temporary file left behind fails the test,
  // whatever its name.
  const OutputCase& c = GetParam();
  Folder folder;
  write_file(folder / "in.txt", c.input);
  if (c.existing) write_file(folder / "out.csv", "old\n");
  auto args = c.args;
  args.insert(args.end(), {"--quiet", (folder / "in.txt").string(), "-o", (folder / "out.csv").string()});
  // The limit is 1 << 20 = 1,048,576 bytes per file. The answers for 200000 numbers pass it, so
  // the output cannot be written in full.
  const Result r = lookup(folder, args, "", [&] {
    if (!c.file_size_limit) return;
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  const bool kept = c.existing || c.succeeds;
  EXPECT_EQ(folder.files(), (kept ? std::vector<std::string>{"in.txt", "out.csv", "small.tsv"}
                                  : std::vector<std::string>{"in.txt", "small.tsv"}));
  if (c.succeeds) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(folder / "out.csv").substr(0, 19), "Mobile,QueryResult,");
    // The finished file must stay readable by its owner, whatever mode the program gave its file
    // while writing.
    EXPECT_EQ(fs::status(folder / "out.csv").permissions() & fs::perms::owner_read, fs::perms::owner_read);
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err, "");
    // A failed run must leave an existing file's old contents untouched, even with --force.
    if (c.existing) EXPECT_EQ(read_file(folder / "out.csv"), "old\n");
  }
}

// The open quote is on the last line, so it is found only after the answers to 200000 rows were
// already being written.
const std::string kLateOpenQuote = "phone\n" + many_numbers(200000) + "\"13800138000\n";

INSTANTIATE_TEST_SUITE_P(
    Lookup, LookupOutputFile,
    ::testing::Values(OutputCase{"new_file", many_numbers(3), {}, false, false, true},
                      OutputCase{"existing_file_without_force", many_numbers(3), {}, false, true, false},
                      OutputCase{"existing_file_with_force", many_numbers(3), {"--force"}, false, true, true},
                      OutputCase{"file_size_limit", many_numbers(200000), {}, true, false, false},
                      OutputCase{"file_size_limit_with_force", many_numbers(200000), {"--force"}, true, true, false},
                      OutputCase{"late_open_quote", kLateOpenQuote, {"--column", "1"}, false, false, false},
                      OutputCase{"late_open_quote_with_force", kLateOpenQuote, {"--column", "1", "--force"}, false,
                                 true, false}),
    [](const auto& info) { return info.param.name; });

// Stopped while it waits for more input, the run leaves neither output nor temporary file and
// ends as the signal ends a program.
TEST(LookupOutputFile, SigtermRemovesTheUnfinishedFile) {
  // The parent holds the pipe's write end open, so after the numbers the program keeps waiting for
  // input. 100000 lines are 1,200,000 bytes, more than a pipe holds, so write returns only after
  // the program has read part of them.
  Folder folder;
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    // The child closes its copy of the write end, so only the parent's copy keeps the input open.
    close(input[1]);
    execl(LOCATOR_EXE, LOCATOR_EXE, "lookup", "--no-default-table", "--data", (folder / "small.tsv").c_str(),
          "--quiet", "-o", (folder / "out.csv").c_str(), nullptr);
    _exit(127);
  }
  close(input[0]);
  const std::string numbers = many_numbers(100000);
  ASSERT_EQ(write(input[1], numbers.data(), numbers.size()), static_cast<ssize_t>(numbers.size()));
  // Until the temporary file shows, the program may not have its handler yet.
  for (int i = 0; i < 500 && folder.files().size() < 2; ++i) usleep(10000);
  ASSERT_EQ(folder.files().size(), 2u);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // The write end is closed only after waitpid, so the program cannot reach end of input and
  // finish on its own before SIGTERM arrives.
  close(input[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(folder.files(), std::vector<std::string>{"small.tsv"});
}

}  // namespace
}  // namespace locator::test

namespace locator::test {
namespace {

// Standard error under a pseudo-terminal (answers to a file), as a person at a terminal sees it.
std::string terminal_stderr(const Folder& folder, std::vector<std::string> args) {
  // The input is 26 bytes: three lines, two valid, one with a city.
  write_file(folder / "in.txt", "13800138000\nx\n19234560000\n");
  args.insert(args.begin(), {"lookup", "--no-default-table", "--data", (folder / "small.tsv").string()});
  args.push_back((folder / "in.txt").string());
  int master = -1;
  // forkpty makes the pseudo-terminal the child's standard streams. stdout is then moved to
  // out.csv, so only stderr reaches the master.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    dup2(open((folder / "out.csv").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    std::vector<char*> argv{const_cast<char*>(LOCATOR_EXE)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(LOCATOR_EXE, argv.data());
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  // Reads until read returns 0 or fails, which happens once the child has exited and closed the
  // terminal.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(status, 0);
  return seen;
}

TEST(LookupProgress, DrawnOnATerminalThenClearedBeforeTheSummary) {
  Folder folder;
  const std::string seen = terminal_stderr(folder, {});
  // The bar line begins with \r. 26 bytes round to "0.0 of 0.0 MB", and at the end it shows 100 %.
  // Before the summary, \r and ESC [K erase the bar's line.
  EXPECT_NE(seen.find("\r3 lines, 0.0 of 0.0 MB (100 %), "), std::string::npos) << seen;
  EXPECT_NE(seen.find("lines/s"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\r\x1b[K3 lines, 2 valid, 1 with a city, in "), std::string::npos) << seen;
  EXPECT_EQ(read_file(folder / "out.csv").substr(0, 7), "Mobile,");
}

TEST(LookupProgress, QuietSilencesBarAndSummary) {
  Folder folder;
  // Under --quiet, a terminal shows nothing at all, neither the bar nor the summary.
  EXPECT_EQ(terminal_stderr(folder, {"--quiet"}), "");
}

}  // namespace
}  // namespace locator::test
