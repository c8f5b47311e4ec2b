#include "support/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TestSupport::RunProcess;

TEST(CommandLine, HeadlessRunForAFixedNumberOfFramesExitsCleanly) {
  TestSupport::TempDir dir;
  const auto data = dir.Path() / "data";
  const auto result = RunProcess({CUEHALL_BINARY, "--headless", "--frames", "120", "--data-dir", data.string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite3")) << "the data directory holds the preferences";
}

TEST(CommandLine, BadInputGivesAClearMessageAndAFailingExit) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "broken" / "prefs.sqlite3");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--frames", "-3"}, "--frames"},
      {{"--no-such-option"}, "no-such-option"},
      {{"--headless", "--frames", "1", "--data-dir", dir / "broken"}, "prefs.sqlite3"},
      {{"--headless", "--frames", "1", "--data-dir", dir / "d", "--scene", "Nowhere"}, "Nowhere"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {CUEHALL_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = RunProcess(argv);
    EXPECT_NE(result.exitCode, 0) << c.message;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

}  // namespace
