#include "engine/prefs/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Engine::Preferences;
using Engine::PreferencesError;

TEST(Preferences, StoresTextByKey) {
  TestSupport::TempDir dir;
  auto prefs = Preferences::Open(dir / "prefs.sqlite3");
  EXPECT_FALSE(prefs->HasKey("PLAYER_DATA_KEY"));
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY", "none"), "none");
  const std::string record = R"({"name":"玩家","coin":100, "quote":"it's"})";
  prefs->SetString("PLAYER_DATA_KEY", record);
  prefs->SetString("SETTING_DATA_KEY", "");
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY"), record);
  EXPECT_TRUE(prefs->HasKey("SETTING_DATA_KEY")) << "an empty text is a value, not an absence";
  prefs->SetString("PLAYER_DATA_KEY", "v2");
  EXPECT_EQ(prefs->GetString("PLAYER_DATA_KEY"), "v2");
  EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"PLAYER_DATA_KEY", "SETTING_DATA_KEY"}));
  prefs->DeleteKey("PLAYER_DATA_KEY");
  EXPECT_FALSE(prefs->HasKey("PLAYER_DATA_KEY"));
}

TEST(Preferences, EveryWriteSurvivesTheProcessDyingRightAfterIt) {
  TestSupport::TempDir dir;
  const auto file = dir.Path() / "prefs.sqlite3";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto prefs = Preferences::Open(file);
    prefs->SetString("GetRoomList_Key", "[1,2,3]");
    _exit(0);  // no destructors, no clean close: as if killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  auto prefs = Preferences::Open(file);
  EXPECT_EQ(prefs->GetString("GetRoomList_Key"), "[1,2,3]");
}

TEST(Preferences, ADatabaseThatCannotBeOpenedIsAnErrorNamingTheFile) {
  TestSupport::TempDir dir;
  const auto notADatabase = dir.Path() / "garbage.sqlite3";
  std::ofstream(notADatabase) << std::string(4096, 'x');
  const auto isADirectory = dir.Path() / "folder.sqlite3";
  std::filesystem::create_directories(isADirectory);
  for (const auto& file : {notADatabase, isADirectory}) {
    try {
      Preferences::Open(file);
      ADD_FAILURE() << file << " should not open";
    } catch (const PreferencesError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
}

}  // namespace
