// What quorvin-locator is asked to do, read from its arguments without touching anything else,
// so that every option can be tried in-process.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "lookup.h"
#include "server.h"

namespace locator {

// The port of the service's default address, chosen where the project is configured.
inline constexpr unsigned short kDefaultPort = LOCATOR_DEFAULT_PORT;

// How long a socket-activated service waits without a connection before it stops.
inline constexpr std::chrono::minutes kActivatedIdleTimeout{10};

struct Command {
  ServerOptions server;    // request_log stays empty: the program decides how to log
  // Tables over the one installed with the program, each over the ones before it.
  std::vector<std::string> data_files;
  bool no_default_table = false;  // then the first of data_files is the bottom table
  bool verbose = false;
  // As given; without it the program stops when idle only if it was socket-activated.
  std::optional<std::chrono::milliseconds> idle_timeout;
  // Set by the lookup subcommand: answer files of numbers instead of serving.
  std::optional<LookupCommand> lookup;
};

// A Command, or the exit status when there is nothing to run: 0 after --help (printed to
// out), 2 after a bad argument (the reason and a hint printed to err), also after
// --no-default-table with no --data.
std::variant<Command, int> read_command_line(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err);

}  // namespace locator
