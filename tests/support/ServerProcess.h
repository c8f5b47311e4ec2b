/*
 * Starts the server binary as a child process and polls /status until it answers. The constructor
 * returns after about 10 seconds even without an answer, so a failed start shows only in later
 * calls. The storage arguments follow the port and log options on the command line. Stop ends and
 * reaps the child, and the destructor calls it too.
 */
#pragma once

#include "support/FreePort.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it hands the test's environment to the child.
extern char** environ;

namespace TestSupport {

/// A cuehall-server process on loopback, stopped with SIGTERM at the end.
class ServerProcess {
 public:
  /// With a `log`, the server logs every request there; `port` 0 picks a free one.
  explicit ServerProcess(std::vector<std::string> storage, const std::string& log = "", int port = 0)
      : port_(port > 0 ? port : TestSupport::FreeLoopbackPort()) {
    std::vector<std::string> args{CUEHALL_SERVER_BINARY, "--port", std::to_string(port_), "--log-level",
                                  log.empty() ? "warn" : "debug"};
    args.insert(args.end(), storage.begin(), storage.end());
    std::vector<char*> argv;
    // These pointers refer into args, which must not change before the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Runs after the open above, so standard error joins standard output in the log.
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // With pid_ at -1, Stop has nothing to signal.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    httplib::Client client("127.0.0.1", port_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && !client.Get("/status")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~ServerProcess() { Stop(); }
  int Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Makes a second Stop, such as the destructor's, return -1 without signalling a reaped process
    // id.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  nlohmann::json Status() const {
    httplib::Client client("127.0.0.1", port_);
    auto r = client.Get("/status");
    // No answer gives a null JSON value, while a body that is not JSON makes parse throw.
    return r ? nlohmann::json::parse(r->body) : nlohmann::json();
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

}  // namespace TestSupport
