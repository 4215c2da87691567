/*
 * Drives the lookup subcommand. run_lookup opens an Output, and Run reads each input in 1 MiB
 * blocks, chooses UTF-8 or GB18030 from the first block, and hands the text to Batch, keeping
 * whatever Batch did not take in front of the next block. Answers collect in out_ and are written
 * whenever they reach a block's size; Output writes into a temporary file that takes the output's
 * name only in commit. SIGINT and SIGTERM only set a flag, which is checked after each read and
 * after interrupted calls, and they unwind as Interrupted so that destructors remove the temporary
 * file before the signal is raised again.
 */
#include "lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "source.h"
#include "text.h"

namespace locator {
namespace {

// Both the size of each read and the amount of buffered answers that triggers a write.
constexpr std::size_t kBlock = 1 << 20;

// The handler only stores the number; check_signal turns it into an exception from ordinary code.
volatile std::sig_atomic_t g_signal = 0;
extern "C" void on_signal(int signal) { g_signal = signal; }

// Ends the run with a message for standard error.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Interrupted {};

void check_signal() {
  if (g_signal) throw Interrupted{};
}

std::string system_error(const std::string& name) { return name + ": " + std::strerror(errno); }

// write may take only part of the data, so this loops until all is written. EINTR means a signal
// arrived during a blocked write, and the flag is checked so that Ctrl-C ends the run there too.
void write_all(int fd, std::string_view data, const std::string& name) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) {
        check_signal();
        continue;
      }
      throw Failure(system_error(name));
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Standard output, or a temporary file beside the output's name that takes that name only once
// it is complete; until then (and after any failure) the name shows what it showed before.
class Output {
 public:
  // With no path, fd_ stays 1 and everything goes to standard output.
  Output(const std::string& path, bool force) : path_(path), force_(force) {
    if (path.empty()) return;
    // Checked up front so that a long run is not wasted; commit refuses a name that appears later.
    if (!force && std::filesystem::exists(path))
      throw Failure(path + ": already exists; --force replaces it");
    const std::filesystem::path p(path);
    // For example, "out/r.csv" becomes "out/.r.csv.XXXXXX", and mkostemp replaces the X's. The
    // file sits in the same directory so that the rename stays within one file system.
    temp_ = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      temp_.clear();
      throw Failure(system_error(path));
    }
    // mkstemp makes it private; a finished output is an ordinary file like any other.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
  // Unless commit cleared temp_, any exception or Interrupted leaving run_lookup removes the
  // partial file. The check on fd_ keeps standard output open.
  ~Output() {
    if (fd_ > 1) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view data) { write_all(fd_, data, path_.empty() ? "standard output" : path_); }

  void commit() {
    if (path_.empty()) return;
    // fsync runs before the rename so that the name never points at data not yet on disk. fd_ is
    // set to -1 so the destructor does not close it again.
    if (fsync(fd_) != 0 || close(fd_) != 0) {
      fd_ = -1;
      throw Failure(system_error(path_));
    }
    fd_ = -1;
    if (force_) {
      if (std::rename(temp_.c_str(), path_.c_str()) != 0) throw Failure(system_error(path_));
    } else if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
      // Some file systems know no RENAME_NOREPLACE; a hard link refuses an existing name too.
      if (errno != EINVAL && errno != ENOSYS) {
        if (errno == EEXIST) throw Failure(path_ + ": appeared during the run; --force replaces it");
        throw Failure(system_error(path_));
      }
      // link fails with EEXIST when the name exists; after linking, the temporary name is removed.
      if (link(temp_.c_str(), path_.c_str()) != 0) throw Failure(system_error(path_));
      unlink(temp_.c_str());
    }
    // From here on, the destructor leaves the file system alone.
    temp_.clear();
  }

 private:
  std::string path_, temp_;
  bool force_;
  int fd_ = 1;
};

// For example, 12.34 gives "12.3 s", 75 gives "1 min 15 s" and 3725 gives "1 h 02 min".
std::string seconds_text(double s) {
  char text[32];
  if (s < 60) std::snprintf(text, sizeof text, "%.1f s", s);
  else if (s < 3600) std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
  else std::snprintf(text, sizeof text, "%d h %02d min", static_cast<int>(s) / 3600, static_cast<int>(s) / 60 % 60);
  return text;
}

// One line on a terminal's standard error, redrawn at most ten times a second.
class Progress {
 public:
  Progress(bool on, std::uint64_t total_bytes) : on_(on), total_(total_bytes) {}
  void add_bytes(std::uint64_t n) { bytes_ += n; }
  void tick(std::uint64_t lines) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(lines) / elapsed : 0;
    char text[200];
    int n = std::snprintf(text, sizeof text, "\r%llu lines, %.1f", static_cast<unsigned long long>(lines),
                          static_cast<double>(bytes_) / 1e6);
    if (total_ > 0) {
      // Clamped to 1 in case the inputs grew after they were measured. The time left is elapsed /
      // done - elapsed: 20 s at 25 % gives 80 - 20 = 60 s.
      const double done = std::min(1.0, static_cast<double>(bytes_) / static_cast<double>(total_));
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " of %.1f MB (%d %%), %.0f lines/s",
                         static_cast<double>(total_) / 1e6, static_cast<int>(done * 100), rate);
      if (done > 0 && elapsed > 0)
        n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), ", %s left",
                           seconds_text(elapsed / done - elapsed).c_str());
    } else {
      n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " MB, %.0f lines/s", rate);
    }
    // The leading "\r" returns to column 0 and "\x1b[K" erases the rest of the line, so a shorter
    // text leaves no old characters behind.
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "\x1b[K");
    drawn_ = true;
    ::write(2, text, static_cast<std::size_t>(n));
  }
  void clear() {
    if (drawn_) ::write(2, "\r\x1b[K", 4);
  }

 private:
  bool on_;
  std::uint64_t total_, bytes_ = 0;
  bool drawn_ = false;
  // The first tick draws: a run long enough to need the bar shows it from its first block.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(),
                                        last_ = start_ - std::chrono::seconds(1);
};

// Whether the start of a file reads as UTF-8, a sequence cut off at the end of the block aside.
bool starts_as_utf8(std::string_view block) {
  // A UTF-8 character has at most 4 bytes, so at most 3 trailing bytes can belong to a cut-off
  // one. If the byte before the cut is ASCII, no cut character explains the failure. For example,
  // a block ending in two bytes of a three-byte character fails at cuts 0 and 1 and passes at cut
  // 2.
  for (std::size_t cut = 0; cut < 4 && cut <= block.size(); ++cut) {
    if (valid_utf8(block.substr(0, block.size() - cut))) return true;
    if (cut < block.size() && static_cast<unsigned char>(block[block.size() - cut - 1]) < 0x80) return false;
  }
  return false;
}

class Run {
 public:
  Run(const Table& table, const LookupCommand& command, Output& output, Progress& progress)
      : batch_(table, command.batch), output_(output), progress_(progress) {
    raw_.resize(kBlock);
    out_.reserve(kBlock + 64 * 1024);
  }

  void file(const std::string& path) {
    const bool standard_input = path == "-";
    const std::string name = standard_input ? "(standard input)" : path;
    // "-" reads descriptor 0, which Closer leaves open.
    const int fd = standard_input ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure(system_error(path));
    struct Closer {
      int fd;
      ~Closer() {
        if (fd > 0) close(fd);
      }
    } closer{fd};
    batch_.begin_file(name);
    text_.clear();
    decoder_.reset();
    bool first = true;
    gb18030_ = false;
    for (;;) {
      // A read of 0 bytes means end of file; that pass still feeds with at_end so that a last row
      // without a line break is answered.
      const ssize_t got = read(fd, raw_.data(), raw_.size());
      if (got < 0) {
        if (errno == EINTR) {
          check_signal();
          continue;
        }
        throw Failure(system_error(name));
      }
      check_signal();
      progress_.add_bytes(static_cast<std::uint64_t>(got));
      std::string_view block(raw_.data(), static_cast<std::size_t>(got));
      const bool at_end = got == 0;
      // The encoding is chosen once per file, from its first non-empty block. A BOM means UTF-8
      // and is dropped; otherwise text that is not UTF-8 is read as GB18030.
      if (first && !at_end) {
        first = false;
        if (block.starts_with("\xEF\xBB\xBF")) block.remove_prefix(3);
        else gb18030_ = !starts_as_utf8(block);
      }
      if (gb18030_) decode(block, at_end, name);
      else text_.append(block);
      // feed returns how many bytes it used. Only an unfinished row stays at the front of text_,
      // so memory grows with the longest row and not with the file.
      text_.erase(0, batch_.feed(text_, at_end, out_));
      if (out_.size() >= kBlock) {
        output_.write(out_);
        out_.clear();
      }
      progress_.tick(batch_.counts().lines);
      if (at_end) return;
    }
  }

  void finish() {
    batch_.finish(out_);
    output_.write(out_);
    out_.clear();
  }
  const BatchCounts& counts() const { return batch_.counts(); }

 private:
  // GBK and GB18030 to UTF-8, keeping a character cut by the end of the block for the next.
  void decode(std::string_view block, bool at_end, const std::string& name) {
    if (!decoder_) {
      decoder_.emplace();
      if (!decoder_->ready()) throw Failure(system_error("GB18030"));
    }
    if (!decoder_->append(block, at_end, text_)) {
      // The failing line is counted as the lines Batch has taken, plus the line breaks decoded but
      // not yet taken, plus one.
      const auto lines = static_cast<std::uint64_t>(std::count(text_.begin(), text_.end(), '\n'));
      throw Failure(name + ":" + std::to_string(batch_.line() + lines + 1) + ": not UTF-8 nor GB18030 text");
    }
  }

  Batch batch_;
  Output& output_;
  Progress& progress_;
  std::string raw_, text_, out_;
  std::optional<Gb18030Decoder> decoder_;
  bool gb18030_ = false;
};

// 0 means unknown: a pipe or a file that cannot be measured leaves the bar without a percentage or
// time left.
std::uint64_t total_size(const std::vector<std::string>& files) {
  std::uint64_t total = 0;
  for (const auto& f : files) {
    struct stat st {};
    if (f == "-" ? fstat(0, &st) != 0 : stat(f.c_str(), &st) != 0) return 0;
    if (!S_ISREG(st.st_mode)) return 0;
    total += static_cast<std::uint64_t>(st.st_size);
  }
  return total;
}

}  // namespace

int run_lookup(const Table& table, const LookupCommand& command) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> files = command.files.empty() ? std::vector<std::string>{"-"} : command.files;
  // A write past a file-size limit is an error to report and clean up after, not a crash.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = on_signal;  // no SA_RESTART: a blocked read returns to look at the flag
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  BatchCounts counts;
  try {
    Output output(command.output, command.force);
    // The bar is drawn only when standard error is a terminal.
    Progress progress(!command.quiet && isatty(2), total_size(files));
    Run run(table, command, output, progress);
    // The inner catch erases the bar before the outer handlers print their message. Objects of the
    // outer try, the Output among them, are destroyed before any handler runs.
    try {
      for (const auto& f : files) run.file(f);
      run.finish();
      output.commit();
    } catch (...) {
      progress.clear();
      throw;
    }
    progress.clear();
    counts = run.counts();
  } catch (const Interrupted&) {
    // The temporary file is gone; end as the signal would have ended the program.
    const int signal = g_signal;
    // Restoring the default action and raising the signal again makes the exit status report the
    // signal; the return is reached only if raise does not end the process.
    std::signal(signal, SIG_DFL);
    raise(signal);
    return 128 + signal;
  } catch (const BatchError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const Failure& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  if (!command.quiet) {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%llu lines, %llu valid, %llu with a city, in %s\n",
                 static_cast<unsigned long long>(counts.lines), static_cast<unsigned long long>(counts.valid),
                 static_cast<unsigned long long>(counts.with_city), seconds_text(s).c_str());
  }
  return 0;
}

}  // namespace locator
