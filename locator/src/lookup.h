// `quorvin-locator lookup`: answers files of numbers through Batch, reading and writing in
// large blocks so that memory stays flat whatever the size of the input.
#pragma once

#include <string>
#include <vector>

#include "batch.h"
#include "table.h"

namespace locator {

struct LookupCommand {
  std::vector<std::string> files;  // none, or "-": standard input
  std::string output;              // empty: standard output
  bool force = false;              // let a finished output replace an existing file
  bool quiet = false;              // neither progress bar nor summary line
  BatchOptions batch;
};

// Runs the command, with messages on standard error; returns the exit status (0, or 1 after
// an error). SIGINT or SIGTERM during a run into a file remove the unfinished file, then end
// the program by that signal.
int run_lookup(const Table& table, const LookupCommand& command);

}  // namespace locator
