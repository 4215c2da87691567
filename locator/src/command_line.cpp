/*
 * Turns the program's arguments into a Command through CLI11, or into an exit status when there is
 * nothing to run. Options bind to locals or to Command fields, and the custom validators reject
 * bad HOST:PORT and seconds text during parsing, so the conversions after parse() can dereference
 * their optionals. After parsing, the code checks the rules CLI11 cannot express: a table must
 * remain, service options do not go with lookup, and a column is either a number or a name. Only
 * then does it fill in the server address and the timeouts.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace locator {

namespace {

struct HostPort {
  std::string host;
  unsigned short port = 0;
};

// "127.0.0.1:8086", "[::1]:8086" or "::1:8086": the port is what follows the last colon.
std::optional<HostPort> split_host_port(std::string_view text) {
  // The last colon is used so that IPv6 colons stay in the host: "::1:8086" gives host "::1" and
  // port 8086. A colon at 0, as in ":8086", leaves no host and is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view digits = text.substr(colon + 1);
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // An empty port, trailing text as in "80x", and anything over 65535 are all refused before the
  // value is narrowed to unsigned short.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port > 65535)
    return std::nullopt;
  // Brackets are dropped only as a pair around something: "[::1]" becomes "::1", while "[]" stays
  // as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return HostPort{std::string(host), static_cast<unsigned short>(port)};
}

// 31536000 seconds, a year of 365 days, the bound the validator's message names.
constexpr double kMaxSeconds = 365 * 24 * 3600;

std::optional<double> seconds(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as !(value >= 0) so that NaN, for which every comparison is false, is refused along
  // with negative values; infinity fails the upper bound.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value >= 0) ||
      value > kMaxSeconds)
    return std::nullopt;
  return value;
}

// A validator accepts by returning an empty string and refuses by returning the message; the empty
// description adds nothing to the help text.
const CLI::Validator kSeconds(
    [](const std::string& text) {
      return seconds(text) ? std::string() : "wants seconds from 0 to 31536000, got \"" + text + "\"";
    },
    "");

const CLI::Validator kHostPort(
    [](const std::string& text) {
      return split_host_port(text) ? std::string() : "wants HOST:PORT, got \"" + text + "\"";
    },
    "");

}  // namespace

std::variant<Command, int> read_command_line(int argc, const char* const* argv, std::ostream& out,
                                             std::ostream& err) {
  Command command;
  CLI::App app("Answers where a Chinese mobile number is registered, over HTTP, from a table "
               "made at build time.",
               "quorvin-locator");

  // Built from kDefaultPort, and shown in --help through capture_default_str.
  std::string listen = "127.0.0.1:" + std::to_string(kDefaultPort);
  unsigned long request_timeout_ms = 10000;
  app.add_option("--listen", listen, "Address to serve on; port 0 picks a free one, the start line tells which")
      ->check(kHostPort)
      ->type_name("HOST:PORT")
      ->capture_default_str();
  app.add_option("--data", command.data_files,
                 "A number-location table over the installed one (quorvin-locator.tsv next to the program, "
                 "else ../share/quorvin/quorvin-locator.tsv from the program's folder); repeat it to lay "
                 "several, each over the ones before. Own TSV, CSV/TSV with a header row, or phone.dat")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_flag("--no-default-table", command.no_default_table,
               "Answer from the --data tables alone, without the installed one");
  app.add_flag("--verbose", command.verbose, "Log every request (method, target, status)");
  app.add_option("--request-timeout-ms", request_timeout_ms,
                 "How long a client may take to send one request, and a kept-alive connection may sit idle "
                 "(1 to 86400000)")
      ->check(CLI::Range(1ul, 86400000ul).description(""))
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--threads", command.server.threads, "Event loops, 0 to 256 (0: one per core)")
      ->check(CLI::Range(0u, 256u).description(""))
      ->type_name("N")
      ->capture_default_str();

  app.footer("Started by systemd's socket activation (LISTEN_FDS), the service serves the socket "
             "it is given instead of --listen, and stops when idle.");
  std::string idle_timeout;
  app.add_option("--idle-timeout", idle_timeout,
                 "Stop after this long with no connection open; 0: never. Fractions allowed. "
                 "Default: " + std::to_string(std::chrono::seconds(kActivatedIdleTimeout).count()) +
                     " when started by socket activation, else never")
      ->check(kSeconds)
      ->type_name("SECONDS");

  LookupCommand lookup;
  std::string format = "csv", column;
  CLI::App* lookup_app = app.add_subcommand(
      "lookup", "Answer a whole list: numbers one a line, or a column of CSV/TSV rows, from the files "
                "(standard input when none or -), one answer row per input row, in order");
  // --data and --no-default-table may come after the subcommand's name as well.
  lookup_app->fallthrough();
  lookup_app->add_option("FILE", lookup.files, "Input files, UTF-8 (a BOM is dropped) or GBK/GB18030")
      ->type_name("FILE...");
  lookup_app->add_option("-o,--output", lookup.output,
                         "Write to FILE, through a temporary file renamed into place when complete")
      ->type_name("FILE");
  lookup_app->add_flag("--force", lookup.force, "Let -o replace an existing file (only when the run succeeds)");
  lookup_app->add_option("--format", format, "csv (with a header row), tsv, or ndjson (the service's JSON objects)")
      ->check(CLI::IsMember({"csv", "tsv", "ndjson"}))
      ->capture_default_str();
  lookup_app->add_option("--column", column,
                         "Read CSV/TSV rows and take the number from column N (1-based) or from the column "
                         "the header row names NAME")
      ->type_name("N|NAME");
  lookup_app->add_flag("--header", lookup.batch.header, "With --column N: the first row of each file is a header");
  lookup_app->add_flag("--quiet", lookup.quiet, "No progress bar and no summary line on standard error");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A usage error is status 2, as with other command-line tools; CLI11's own codes are
    // over 100 and read like crashes in a shell.
    return app.exit(e, out, err) == 0 ? 0 : 2;
  }

  if (command.no_default_table && command.data_files.empty()) {
    err << "--no-default-table leaves no table: give at least one --data FILE\nRun with --help for more information.\n";
    return 2;
  }
  if (lookup_app->parsed()) {
    // These options belong to the main app, so count() tells whether they were given at all,
    // before or after "lookup". Defaults do not count: "--threads 0 lookup" is refused, but a
    // plain "lookup" is not.
    for (const char* service_only : {"--listen", "--verbose", "--request-timeout-ms", "--threads", "--idle-timeout"})
      if (app.get_option(service_only)->count() > 0) {
        err << service_only << " is for the service, not for lookup\nRun with --help for more information.\n";
        return 2;
      }
    // IsMember has already limited the text to the three names, so anything else here is "csv".
    lookup.batch.format = format == "tsv"      ? OutputFormat::tsv
                          : format == "ndjson" ? OutputFormat::ndjson
                                               : OutputFormat::csv;
    if (!column.empty()) {
      std::size_t index = 0;
      // Only text that is wholly digits is an index, so "3a" or "-1" are taken as header names.
      // "0" parses as a number and is refused rather than read as a name.
      const auto [end, ec] = std::from_chars(column.data(), column.data() + column.size(), index);
      if (ec == std::errc() && end == column.data() + column.size()) {
        if (index == 0) {
          err << "--column counts from 1\nRun with --help for more information.\n";
          return 2;
        }
        lookup.batch.column_index = index;
      } else {
        lookup.batch.column_name = column;
      }
    }
    command.lookup = std::move(lookup);
  }
  // This relies on kHostPort having accepted any --listen that was given, and on the default being
  // well formed. It runs for lookup as well.
  const HostPort address = *split_host_port(listen);
  command.server.host = address.host;
  command.server.port = address.port;
  command.server.request_timeout = std::chrono::milliseconds(request_timeout_ms);
  if (!idle_timeout.empty()) {
    // kSeconds has already accepted this text during parsing.
    const double s = *seconds(idle_timeout);
    // A time too short to count in milliseconds is still a time, not "never".
    const auto ms = static_cast<std::int64_t>(std::ceil(s * 1000));
    // For example, 0.0004 s gives ceil(0.4) = 1 ms, while "0" stays 0 ms, which the caller reads
    // as never.
    command.idle_timeout = std::chrono::milliseconds(ms);
  }
  return command;
}

}  // namespace locator
