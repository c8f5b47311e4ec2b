/*
 * Runs the built program's `sim` command through a shell and holds several job counts to the
 * output of a single process. Input() writes a mixed shot file and Sim() plays it with the given
 * options, keeping standard output and the exit code. The one-job answer is checked on its own
 * first, then serves as the reference that the other runs must match byte for byte. The second
 * test shares one data directory between two runs.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

// `cuehall sim` with its standard output alone (the log goes elsewhere).
TestSupport::ProcessResult Sim(const std::string& input, const std::string& options) {
  // The path is quoted for the shell, while the options stay bare so that they split into words
  // and an empty string adds no argument.
  const std::string command = std::string(CUEHALL_BINARY) + " sim " + options + " < '" + input + "' 2>/dev/null";
  return TestSupport::RunProcess({"/bin/sh", "-c", command});
}

// Shots of every kind a run meets: breaks, open-table shots with spin, a blank line, lines that
// get an error (not JSON, a bad field), and a last line with no newline after it.
std::string Input(const TestSupport::TempDir& dir) {
  const std::string path = dir / "shots.jsonl";
  std::ofstream out(path);
  for (int i = 0; i < 12; ++i) {
    nlohmann::json shot = {{"power", 0.2 + 0.065 * i}};
    if (i % 3 == 1) {
      shot["break"] = false;
      shot["stage"] = 2;
      shot["aim"] = {{"x", -4.0 + 0.7 * i}, {"z", -8.0 + 1.3 * i}};
      shot["spin"] = {{"x", 0.1 * (i - 6)}, {"y", -0.5}};
    }
    out << shot.dump() << "\n";
    // Adds three lines after the fifth shot: an empty one, one of spaces, and one that is not
    // JSON, of which only the last gets an answer.
    if (i == 4) out << "\n   \n{not json\n";
    if (i == 8) out << R"({"power": 0.5, "stage": 2.5})" << "\n";
  }
  out << R"({"power": 0.9, "break": true})";
  return path;
}

TEST(SimJobs, AnswersInInputOrderExactlyAsOneProcessDoes) {
  TestSupport::TempDir dir;
  const std::string input = Input(dir);
  const auto serial = Sim(input, "--jobs 1");
  ASSERT_FALSE(serial.output.empty());
  EXPECT_EQ(serial.exitCode, 1) << "two lines get errors";
  int lines = 0, errors = 0;
  for (size_t at = 0, end; (end = serial.output.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
    errors += nlohmann::json::parse(serial.output.substr(at, end - at)).contains("error") ? 1 : 0;
  }
  EXPECT_EQ(lines, 15) << "13 shots and 2 bad lines; blank lines get no answer";
  EXPECT_EQ(errors, 2);

  // The empty option names no job count, so the program's own choice is covered too.
  for (const char* jobs : {"--jobs 3", "--jobs 16", ""}) {
    const auto parallel = Sim(input, jobs);
    EXPECT_EQ(parallel.output, serial.output) << "with '" << jobs << "'";
    EXPECT_EQ(parallel.exitCode, serial.exitCode) << "with '" << jobs << "'";
  }
}

TEST(SimJobs, WorkersReadTheGivenDataDirectoryAndLeaveItUsable) {
  TestSupport::TempDir dir;
  const std::string input = dir / "one.jsonl";
  std::ofstream(input) << R"({"power": 1})" << "\n" << R"({"power": 0.4})" << "\n";
  const std::string data = dir / "data";
  const auto first = Sim(input, "--jobs 2 --data-dir " + data);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto again = Sim(input, "--jobs 1 --data-dir " + data);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(first.output, again.output);
}

}  // namespace
