// quorvin-locator: answers where a Chinese mobile number is registered, over HTTP on the
// loopback, from a table made at build time. Logs one line at start and one at stop.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server.h"
#include "table.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quorvin-locator [--listen HOST:PORT] [--data FILE] [--verbose]\n"
    "                       [--request-timeout-ms N] [--threads N]\n"
    "  --listen   address to serve on (default 127.0.0.1:8086; port 0 picks a free one)\n"
    "  --data     number-location table (default: quorvin-locator.tsv next to the program)\n"
    "  --verbose  log every request\n";

std::mutex log_mutex;

void log_line(std::string_view message) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::lock_guard lock(log_mutex);
  std::cerr << stamp << " quorvin-locator: " << message << std::endl;
}

std::string default_data_file() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "quorvin-locator.tsv";
  return (exe.parent_path() / "quorvin-locator.tsv").string();
}

// A thousand idle clients must not starve the service of descriptors; the soft limit is
// 1024 on Debian, the hard one far higher.
void raise_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

bool parse_number(std::string_view s, unsigned long max, unsigned long& out) {
  if (s.empty() || s.size() > 9) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<unsigned long>(c - '0');
  }
  return out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  locator::ServerOptions options;
  std::string data_file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    unsigned long n = 0;
    if (arg == "--verbose") {
      options.request_log = [](std::string_view line) { log_line(line); };
    } else if (arg == "--listen" && has_value) {
      const std::string_view value = argv[++i];
      const auto colon = value.rfind(':');
      if (colon == std::string_view::npos || !parse_number(value.substr(colon + 1), 65535, n)) {
        std::cerr << "quorvin-locator: --listen wants HOST:PORT, got \"" << value << "\"\n";
        return 2;
      }
      options.host = std::string(value.substr(0, colon));
      options.port = static_cast<unsigned short>(n);
    } else if (arg == "--data" && has_value) {
      data_file = argv[++i];
    } else if (arg == "--request-timeout-ms" && has_value && parse_number(argv[i + 1], 86400000, n) && n > 0) {
      options.request_timeout = std::chrono::milliseconds(n);
      ++i;
    } else if (arg == "--threads" && has_value && parse_number(argv[i + 1], 256, n)) {
      options.threads = static_cast<unsigned>(n);
      ++i;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "quorvin-locator: bad argument \"" << arg << "\"\n" << kUsage;
      return 2;
    }
  }
  if (data_file.empty()) data_file = default_data_file();

  // SIGINT and SIGTERM are taken by sigwait below, not by a handler; the server's threads
  // inherit the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  raise_file_limit();

  const auto started = std::chrono::steady_clock::now();
  try {
    const locator::Table table = locator::Table::load(data_file);
    locator::Server server(table, options);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started).count();
    log_line("listening on " + options.host + ":" + std::to_string(server.port()) + " (pid " +
             std::to_string(getpid()) + "), " + std::to_string(table.prefix_count()) +
             " prefixes from " + data_file + ", ready in " + std::to_string(ms) + " ms");
    std::thread serving([&server] { server.run(); });
    int signal = 0;
    sigwait(&stop_signals, &signal);
    server.stop();
    serving.join();
    log_line(std::string("stopped on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    return 0;
  } catch (const locator::LoadError& e) {
    log_line(std::string("cannot start: bad data file: ") + e.what());
  } catch (const std::exception& e) {
    log_line("cannot start on " + options.host + ":" + std::to_string(options.port) + ": " + e.what());
  }
  return 1;
}
