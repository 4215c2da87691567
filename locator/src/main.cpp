// quorvin-locator: answers where a Chinese mobile number is registered, over HTTP on the
// loopback, from a table made at build time and any tables the user lays over it, read again
// on SIGHUP. Logs one line at start, one per reload and one at stop. Started by systemd's
// socket activation it serves the socket it is given and stops when idle.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "activation.h"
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

// The table installed with the program, found from where the program is, so that the build
// tree (build/) and an installation under any prefix (bin/ beside share/quorvin/) need no option.
std::vector<std::filesystem::path> default_tables() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
  return {dir / "quorvin-locator.tsv", dir.parent_path() / "share/quorvin/quorvin-locator.tsv"};
}

// The tables to load, in order, or nothing when the installed one is wanted and not found.
std::optional<std::vector<std::string>> tables_of(const locator::Command& command) {
  std::vector<std::string> tables;
  if (!command.no_default_table) {
    for (const auto& place : default_tables())
      if (std::filesystem::exists(place)) {
        tables.push_back(place.string());
        break;
      }
    if (tables.empty()) return std::nullopt;
  }
  tables.insert(tables.end(), command.data_files.begin(), command.data_files.end());
  return tables;
}

std::string seconds_text(std::chrono::milliseconds ms) {
  std::string text = std::to_string(ms.count() / 1000);
  if (const auto rest = ms.count() % 1000) {
    std::string fraction = std::to_string(1000 + rest).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text + " s";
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

// Reads every table again, off to the side, and puts the result in service only when all
// of them loaded: a broken file must not take the answers down with it.
void reload(locator::Server& server, const std::vector<std::string>& tables) {
  const auto started = std::chrono::steady_clock::now();
  try {
    auto table = std::make_shared<const locator::Table>(locator::Table::load(tables));
    const std::size_t prefixes = table->prefix_count();
    std::shared_ptr<const locator::Table> old = server.table();
    server.replace_table(std::move(table));
    // Freeing the old table is this thread's work, not that of a request that happened to
    // hold it last: wait (briefly; requests are short) for those to finish.
    for (int i = 0; i < 1000 && old.use_count() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    old.reset();
    malloc_trim(0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log_line("reloaded on SIGHUP: " + std::to_string(prefixes) + " prefixes in " + std::to_string(ms.count()) +
             " ms");
  } catch (const locator::LoadError& e) {
    log_line(std::string("reload on SIGHUP failed, answering from the tables as before: ") + e.what());
  } catch (const std::bad_alloc&) {
    log_line("reload on SIGHUP failed, answering from the tables as before: out of memory");
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto read = locator::read_command_line(argc, argv, std::cout, std::cerr);
  if (const int* status = std::get_if<int>(&read)) return *status;
  locator::Command& command = std::get<locator::Command>(read);
  locator::ServerOptions& options = command.server;
  if (command.verbose) options.request_log = [](std::string_view line) { log_line(line); };

  const std::optional<std::vector<std::string>> found = tables_of(command);
  if (!found) {
    const auto places = default_tables();
    const std::string why = "no table at " + places[0].string() + " nor at " + places[1].string() +
                            "; give one with --data FILE --no-default-table";
    if (command.lookup) std::cerr << "quorvin-locator: " << why << std::endl;
    else log_line("cannot start: " + why);
    return 1;
  }
  const std::vector<std::string>& tables = *found;
  if (command.lookup) {
    try {
      return locator::run_lookup(locator::Table::load(tables), *command.lookup);
    } catch (const locator::LoadError& e) {
      std::cerr << "quorvin-locator: bad data file: " << e.what() << std::endl;
      return 1;
    }
  }
  std::string table_names;
  for (const auto& t : tables) table_names += (table_names.empty() ? "" : ", ") + t;

  // SIGINT, SIGTERM and SIGHUP are taken by sigwait below, not by a handler; the server's
  // threads inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  raise_file_limit();
  // Every reload allocates and frees a table's worth of large blocks; glibc would otherwise
  // raise its mmap threshold after the first free and keep them in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);

  const auto started = std::chrono::steady_clock::now();
  std::string where = options.host + ":" + std::to_string(options.port);
  try {
    const std::optional<int> activated = locator::activated_socket();
    if (activated) {
      options.listening_socket = *activated;
      where = "the socket from systemd";
    }
    using namespace std::chrono_literals;
    options.idle_timeout = command.idle_timeout.value_or(activated ? locator::kActivatedIdleTimeout : 0ms);

    auto table = std::make_shared<const locator::Table>(locator::Table::load(tables));
    const std::size_t prefixes = table->prefix_count();
    locator::Server server(std::move(table), options);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started).count();
    log_line("listening on " + server.address() + " (" + (activated ? "socket from systemd, " : "") +
             "pid " + std::to_string(getpid()) + "), " + std::to_string(prefixes) +
             " prefixes from " + table_names + ", ready in " + std::to_string(ms) + " ms" +
             (options.idle_timeout > 0ms ? ", stops when idle for " + seconds_text(options.idle_timeout)
                                         : ""));

    int signal = 0;
    std::thread waiter([&] {
      while (sigwait(&signals, &signal) == 0 && signal == SIGHUP) reload(server, tables);
      server.stop();
    });
    const locator::Server::Ending ending = server.run();
    // After an idle stop the waiter still waits; a signal meant for it alone ends that.
    if (ending == locator::Server::Ending::idle) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    if (ending == locator::Server::Ending::idle)
      log_line("stopped: no connection for " + seconds_text(options.idle_timeout));
    else
      log_line(std::string("stopped on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    return 0;
  } catch (const locator::ActivationError& e) {
    log_line(std::string("cannot start: ") + e.what());
  } catch (const locator::LoadError& e) {
    log_line(std::string("cannot start: bad data file: ") + e.what());
  } catch (const std::exception& e) {
    log_line("cannot start on " + where + ": " + e.what());
  }
  return 1;
}
