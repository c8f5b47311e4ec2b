/*
 * Starts the game binary as a child process with different command lines and checks its exit code
 * and printed output. Tests that need files point the data directory into a temporary one, so a
 * run starts without saved data. The failing cases sit in one table and go through the same
 * checks.
 */
#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TestSupport::RunProcess;

TEST(CommandLine, HeadlessRunForAFixedNumberOfFramesExitsCleanly) {
  TestSupport::TempDir dir;
  const auto data = dir.Path() / "data";
  // The run ends by itself when the 120 frames are used up, so no script or signal is needed to
  // stop it.
  const auto result = RunProcess({CUEHALL_BINARY, "--headless", "--frames", "120", "--data-dir", data.string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite3")) << "the data directory holds the preferences";
}

/// How often `text` occurs in `output`.
size_t Occurrences(const std::string& output, const std::string& text) {
  // The search resumes after the whole match, so "aa" occurs once in "aaa". The text must not be
  // empty, or the search would never advance.
  size_t count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++count;
  return count;
}

TEST(CommandLine, BadInputIsSaidOnceInWordsWithAFailingExit) {
  TestSupport::TempDir dir;
  // A directory under the database's file name cannot be opened as a database file, which makes
  // the "broken" case fail at start.
  std::filesystem::create_directories(dir.Path() / "broken" / "prefs.sqlite3");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string binary = CUEHALL_BINARY;
  const Case cases[] = {
      {{binary, "--frames", "-3"}, "must be 0 or more, not -3"},
      {{binary, "--frames", "abc"}, "'abc' is not a whole number"},
      {{binary, "--frames", "99999999999999999999"}, "'99999999999999999999' is too large"},
      {{binary, "selfplay", "--games", "0"}, "must be 1 or more, not 0"},
      {{binary, "selfplay", "--seed", "seven"}, "'seven' is not a whole number"},
      {{binary, "--no-such-option"}, "no-such-option"},
      {{binary, "--headless", "--frames", "1", "--data-dir", dir / "broken"}, "prefs.sqlite3"},
      {{binary, "--headless", "--frames", "1", "--data-dir", dir / "d", "--scene", "Nowhere"}, "Nowhere"},
      {{"/usr/bin/env", "CUEHALL_LOG=verbose", binary, "--headless", "--frames", "1", "--data-dir", dir / "d"},
       "CUEHALL_LOG=verbose is not a log level"},
  };
  for (const auto& c : cases) {
    const auto result = RunProcess(c.args);
    EXPECT_NE(result.exitCode, 0) << c.message;
    EXPECT_EQ(Occurrences(result.output, c.message), 1u) << "said once: " << result.output;
    EXPECT_EQ(result.output.find("not in range"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("1797"), std::string::npos) << result.output;
  }
}

TEST(CommandLine, TellsItsVersion) {
  const auto result = RunProcess({CUEHALL_BINARY, "--version"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(result.output.rfind("cuehall ", 0), 0u) << result.output;
  EXPECT_NE(result.output.find_first_of("0123456789"), std::string::npos) << result.output;
}

TEST(CommandLine, AWindowWithNoDisplaySaysSoAndPointsAtHeadless) {
  TestSupport::TempDir dir;
  // env -u drops these variables from the child's environment, so the run finds no display even
  // when the tests are started from a desktop session.
  const auto result = RunProcess({"/usr/bin/env", "-u", "SDL_VIDEODRIVER", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                  CUEHALL_BINARY, "--frames", "30", "--data-dir", dir / "data"});
  EXPECT_NE(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("no display"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("--headless"), std::string::npos) << result.output;
}

}  // namespace
