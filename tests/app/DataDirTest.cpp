/*
 * Runs the real game headless as separate processes to check how it treats its data directory. One
 * test holds the directory with a first process while a second tries to start, then kills the
 * first and starts again. The other plants an unreadable preferences file and follows the notice
 * through view dumps. The processes share state only through files in the fixture's temporary
 * directory.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;

class DataDir : public ::testing::Test {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = dir_ / name;
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before a game reads it.
    std::ofstream(path) << text;
    return path;
  }
  std::vector<std::string> Game(const std::string& script) {
    return {CUEHALL_BINARY, "--headless", "--data-dir", dir_ / "data", "--frames", "200000", "--script", script};
  }
  static json Views(const std::string& file) {
    std::ifstream in(file);
    const json dump = json::parse(in);
    json names = json::array();
    // Only top-level views are listed; their children are ignored.
    for (const auto& view : dump.at("views")) names.push_back(view.at("name"));
    return names;
  }

  TestSupport::TempDir dir_;
};

TEST_F(DataDir, ASecondProgramOnTheSameDataDirectoryRefusesNamingTheFirst) {
  const std::string idle = Script("idle.jsonl", "{\"op\": \"wait\", \"seconds\": 600}\n");
  const auto argv = Game(idle);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null-terminated array. The strings stay owned by `argv`, which outlives the
    // call.
    args.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(args[0], args.data());
    // Reached only if execv fails; _exit leaves without running the test program's exit handlers
    // in the child.
    _exit(127);
  }
  // Until the first holds the folder.
  const auto lockFile = dir_.Path() / "data" / "cuehall.lock";
  std::error_code ec;
  // Waits at most 200 × 25 ms = 5 seconds. While the file is missing, file_size sets `ec`, which
  // keeps the loop going just as an empty file does.
  for (int i = 0; i < 200 && (std::filesystem::file_size(lockFile, ec) == 0 || ec); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const auto second = TestSupport::RunProcess(Game(Script("quit.jsonl", "{\"op\": \"quit\"}\n")));
  EXPECT_NE(second.exitCode, 0);
  // execv keeps the process id, so the pid from fork is the one the refusal must name.
  EXPECT_NE(second.output.find("pid " + std::to_string(first)), std::string::npos) << second.output;
  EXPECT_NE(second.output.find((dir_.Path() / "data").string()), std::string::npos) << second.output;

  // Killed, the first leaves its file behind; it does not stop the next start.
  kill(first, SIGKILL);
  int status = 0;
  // SIGKILL takes effect asynchronously; waiting here ensures the first process has ended before
  // the third starts.
  waitpid(first, &status, 0);
  const auto third = TestSupport::RunProcess(Game(dir_ / "quit.jsonl"));
  EXPECT_EQ(third.exitCode, 0) << third.output;
}

TEST_F(DataDir, TheUnreadableDataNoticeStaysOverTheHallUntilOk) {
  std::filesystem::create_directories(dir_.Path() / "data");
  // A SQLite 3 database begins with "SQLite format 3", so this header and its filler cannot be
  // opened as one.
  std::ofstream(dir_.Path() / "data" / "prefs.sqlite3", std::ios::binary) << "SQLite format 2" << std::string(3000, '\x7f');
  const auto run = TestSupport::RunProcess(Game(Script(
      "notice.jsonl",
      "{\"op\": \"wait_scene\", \"scene\": \"Hall\"}\n"
      "{\"op\": \"wait\", \"seconds\": 2}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "shown.json" + "\"}\n"
      "{\"op\": \"click\", \"path\": \"PopUpsOK/Root/Card/OK\"}\n"
      "{\"op\": \"wait\", \"seconds\": 0.5}\n"
      "{\"op\": \"dump\", \"path\": \"" + dir_ / "after.json" + "\"}\n"
      "{\"op\": \"quit\"}\n")));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const json shown = Views(dir_ / "shown.json");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "PopUpsOK"), shown.end()) << shown;
  const json after = Views(dir_ / "after.json");
  EXPECT_EQ(std::find(after.begin(), after.end(), "PopUpsOK"), after.end()) << after;
}

}  // namespace
