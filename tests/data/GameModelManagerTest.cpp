#include "data/GameModelManager.h"

#include "data/CueModel.h"
#include "data/ModelTable.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Points the resources at a temporary folder for one test, then back.
class TableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Engine::Resources::Root();
    Engine::Resources::SetRoot(dir.Path());
    std::filesystem::create_directories(dir.Path() / "Data");
  }
  void TearDown() override { Engine::Resources::SetRoot(saved_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.Path() / "Data" / (name + ".json")) << text;
    Engine::Resources::ClearCache();
  }

  TestSupport::TempDir dir;

 private:
  std::filesystem::path saved_;
};

TEST(CueTable, TheShippedCues) {
  const auto& cues = GameModelManager::CueModels();
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(&GameModelManager::CueModels(), &cues) << "loaded once";
  EXPECT_EQ(GameModelManager::GetFirstCue()->id, 1);
  EXPECT_EQ(GameModelManager::GetCueByID(1)->resPath, "Cues/CueClassic");
  EXPECT_EQ(GameModelManager::GetCueByID(2)->resPath, "Cues/CueCarbon");
  EXPECT_EQ(GameModelManager::GetCueByID(3)->resPath, "Cues/CueGold");
  EXPECT_EQ(GameModelManager::GetCueByID(3), cues[2]) << "rows are shared";
  EXPECT_EQ(GameModelManager::GetCueByID(4), nullptr);
}

TEST_F(TableFiles, KeysMatchInAnyCaseAndAbsentKeysKeepTheDefaults) {
  Write("Cues", R"([
    {"ID": 5, "RESPATH": "Cues/A", "MaxPower": 90, "displayName": "ignored"},
    {"id": 5, "resPath": "Cues/Second"},
    {"Id": 6, "resPath": null}
  ])");
  ModelTable<CueModel> table("Data/Cues");
  const auto five = table.FindFirst(&CueModel::id, 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->resPath, "Cues/A") << "the first of two rows with one id wins";
  EXPECT_EQ(five->maxPower, 90);
  const auto six = table.FindFirst(&CueModel::id, 6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->resPath, "");
  EXPECT_EQ(six->maxPower, 0);
  EXPECT_EQ(table.FindFirst(&CueModel::id, 7), nullptr);
}

TEST_F(TableFiles, AMissingOrMalformedTableFailsNamingTheFile) {
  {
    ModelTable<CueModel> missing("Data/NoSuchTable");
    try {
      missing.Rows();
      FAIL() << "a missing table must fail";
    } catch (const Engine::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("Data/NoSuchTable"), std::string::npos) << e.what();
    }
  }
  const char* malformed[] = {
      "[{\"id\": 1,}]",          // not JSON
      "{\"id\": 1}",             // not an array
      "[{\"id\": 1}, 2]",        // a row that is not an object
      "[{\"id\": \"one\"}]",     // a text for an integer
      "[{\"id\": 1.5}]",         // a fraction for an integer
      "[{\"resPath\": 3}]",      // a number for a text
      "[{\"id\": 3000000000}]",  // beyond 32 bits
  };
  for (const char* text : malformed) {
    Write("Broken", text);
    ModelTable<CueModel> table("Data/Broken");
    try {
      table.Rows();
      ADD_FAILURE() << "accepted " << text;
    } catch (const Engine::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << text << " -> " << e.what();
    }
  }
}

}  // namespace
