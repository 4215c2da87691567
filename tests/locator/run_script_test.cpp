// scripts/run, copied into a scratch tree with the real service and a stand-in window: it starts
// the service where the build's LookupServiceBase points when that is the loopback, and only then.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "process.h"

namespace locator::test {
namespace {

namespace fs = std::filesystem;

// Each test builds a scratch tree holding a copy of scripts/run, a build script that succeeds at
// once, a window program that only prints a line, and a link to the real service program.
class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "scripts");
    fs::create_directories(root_ / "build");
    fs::copy_file(SCRIPTS_RUN, root_ / "scripts/run");
    script(root_ / "scripts/build", "exit 0");  // the build is done
    script(root_ / "build/quorvin", "echo window opened");
    // The link keeps the service finding its table from where the real program lives.
    fs::create_symlink(LOCATOR_EXE, root_ / "build/quorvin-locator");
  }
  void TearDown() override {
    // Services that run starts are still answering after run exits, so they are stopped here by
    // the PIDs read from its output; otherwise they would keep their ports after the test.
    for (pid_t pid : started_) kill(pid, SIGTERM);
    fs::remove_all(root_);
  }

  // Runs scripts/run against a build configured with this LookupServiceBase; returns its output.
  std::string run(const std::string& base, bool display = true) {
    // The cache file is rewritten before each call, so run reads the base given to this call.
    std::ofstream(root_ / "build/CMakeCache.txt")
        << "//Scheme and host of the number-location service, no trailing slash\n"
        << "LookupServiceBase:STRING=" << base << "\n";
    // The child clears all three display variables, then sets only QT_QPA_PLATFORM to offscreen
    // when display is true, so display=false leaves run with no display at all.
    Process p(Launch{.args = {}, .program = (root_ / "scripts/run").string(), .in_child = [display] {
                       unsetenv("DISPLAY");
                       unsetenv("WAYLAND_DISPLAY");
                       unsetenv("QT_QPA_PLATFORM");
                       if (display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
                     }});
    EXPECT_EQ(p.wait(std::chrono::seconds(10)), 0) << p.log();
    const std::string out = p.log();
    std::smatch m;
    // Any PID that run reports is recorded for TearDown, including one from a second run that
    // should not have started anything.
    if (std::regex_search(out, m, std::regex("\\(PID ([0-9]+)\\)"))) started_.push_back(std::stoi(m[1]));
    return out;
  }

  static void script(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // owner_all makes the scratch scripts runnable by this user.
    fs::permissions(path, fs::perms::owner_all);
  }

  const fs::path root_ = fs::temp_directory_path() / ("locator-run-" + std::to_string(getpid()));
  std::vector<pid_t> started_;
};

// Any failure to connect, send or parse gives false, so a port with nothing on it gives false and
// not an exception.
bool answers_healthz(const std::string& host, unsigned short port) {
  try {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address(host), port));
    net::write(socket, net::buffer(get("/healthz")));
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(socket, buffer, res);
    return res.result_int() == 200 && res.body() == "ok\n";
  } catch (const std::exception&) {
    return false;
  }
}

// Binding a probe to ::1 throws where the host has no IPv6 loopback, so the [::1] case is added
// only where it can listen.
bool has_ipv6_loopback() {
  try {
    free_port("::1");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TEST_F(RunScript, StartsTheServiceOnALoopbackBaseOnce) {
  struct Case {
    std::string scheme_host, listen_host;
  };
  std::vector<Case> cases = {
      {"http://127.0.0.1", "127.0.0.1"},
      {"http://127.0.0.2", "127.0.0.2"},
      {"http://localhost", "127.0.0.1"},
      {"HTTP://LocalHost", "127.0.0.1"},
  };
  if (has_ipv6_loopback()) cases.push_back({"http://[::1]", "::1"});
  for (const auto& c : cases) {
    // free_port closes its probe on return, so the port is free for the service, though nothing
    // holds it for the service until it binds.
    const unsigned short port = free_port();
    const std::string base = c.scheme_host + ":" + std::to_string(port);
    // IPv6 hosts are shown in brackets, as in [::1]:PORT.
    const std::string shown = c.listen_host.find(':') == std::string::npos
                                  ? c.listen_host + ":" + std::to_string(port)
                                  : "[" + c.listen_host + "]:" + std::to_string(port);
    std::string out = run(base);
    EXPECT_NE(out.find("Started the number-location service on " + shown + " (PID "), std::string::npos)
        << base << ": " << out;
    EXPECT_NE(out.find("window opened"), std::string::npos) << out;
    EXPECT_TRUE(answers_healthz(c.listen_host, port)) << base;

    // A second run with the same base must find the service already answering and must start no
    // other.
    out = run(base);
    EXPECT_NE(out.find("already answers on " + shown), std::string::npos) << base << ": " << out;
    EXPECT_EQ(out.find("Started"), std::string::npos) << base << ": " << out;
  }
  // The first line of the log beside the program must come from the first case's service, which
  // listens on 127.0.0.1.
  std::ifstream log(root_ / "build/quorvin-locator.log");
  std::string first;
  std::getline(log, first);
  EXPECT_NE(first.find("listening on 127.0.0.1:"), std::string::npos) << first;
}

TEST_F(RunScript, StartsNothingForAnotherMachineOrWithoutADisplay) {
  const unsigned short port = free_port();
  const std::string p = ":" + std::to_string(port);
  // Another host, https, and a name that only begins like the loopback address: each leaves the
  // service to be found at the base while the window still opens.
  for (const std::string base : {"http://10.0.0.5" + p, "https://127.0.0.1" + p, "http://127.0.0.1.example" + p}) {
    const std::string out = run(base);
    EXPECT_NE(out.find("will ask the number-location service at " + base), std::string::npos) << out;
    EXPECT_NE(out.find("none is started"), std::string::npos) << out;
    EXPECT_NE(out.find("window opened"), std::string::npos) << out;
  }
  // With no display, the output is nothing but the window's line.
  const std::string out = run("http://127.0.0.1" + p, false);
  EXPECT_EQ(out, "window opened\n");
  // Nothing must be listening on the port, since none of these runs may start the service.
  EXPECT_FALSE(answers_healthz("127.0.0.1", port));
}

}  // namespace
}  // namespace locator::test
