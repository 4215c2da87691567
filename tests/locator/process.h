// A program of the service's, run as a real child process with its output in a file, for the
// tests that treat the service (or a script around it) from the outside.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace locator::test {

struct Launch {
  std::vector<std::string> args;
  std::string program = LOCATOR_EXE;
  // Runs in the child between fork and exec: environment, descriptors.
  std::function<void()> in_child;
};

class Process {
 public:
  explicit Process(std::vector<std::string> args) : Process(Launch{std::move(args)}) {}

  // Starts the program with standard output and error going to a file, under a soft limit of
  // 512 descriptors, so that holding 1,000 clients takes the program's own raise of it.
  explicit Process(Launch launch)
      : log_(std::filesystem::temp_directory_path() /
             ("locator-log-" + std::to_string(getpid()) + "-" + std::to_string(counter_++))) {
    pid_ = fork();
    if (pid_ == 0) {
      FILE* f = std::fopen(log_.c_str(), "w");
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = std::min<rlim_t>(512, limit.rlim_max);
      setrlimit(RLIMIT_NOFILE, &limit);
      if (launch.in_child) launch.in_child();
      std::vector<char*> argv{launch.program.data()};
      for (auto& a : launch.args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(launch.program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Process() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(log_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  std::string log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Waits at most 5 s for the output to match; returns the first capture group.
  std::string await(const std::string& pattern) {
    const std::regex re(pattern);
    for (int i = 0; i < 500; ++i) {
      std::smatch m;
      const std::string text = log();
      if (std::regex_search(text, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no \"" << pattern << "\" in: " << log();
    return {};
  }
  // The port from the start line.
  unsigned short port() {
    const std::string port = await("listening on 127\\.0\\.0\\.1:([0-9]+)");
    return port.empty() ? 0 : static_cast<unsigned short>(std::stoi(port));
  }
  void signal(int sig) { kill(pid_, sig); }
  // Exit status, or -1 when the program has not ended within the time given.
  int wait(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path log_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// A loopback port that nothing listened on a moment ago.
inline unsigned short free_port(const char* host = "127.0.0.1") {
  net::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(net::ip::make_address(host), 0));
  return probe.local_endpoint().port();
}

}  // namespace locator::test
