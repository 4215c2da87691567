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
#include <variant>

#include "command_line.h"
#include "server.h"
#include "table.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  auto read = locator::read_command_line(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  locator::Command& command = std::get<locator::Command>(read);
  locator::ServerOptions& options = command.server;
  if (command.verbose) options.request_log = [](std::string_view line) { log_line(line); };
  const std::string data_file = command.data_file.empty() ? default_data_file() : command.data_file;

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
    log_line("listening on " + server.address() + " (pid " +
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
