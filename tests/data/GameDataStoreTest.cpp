#include "data/PrefsWrapper.h"

#include "data/GameDataManager.h"
#include "data/RecordJson.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

using Vorel::TaskSystem::EPlayerTaskState;
using Vorel::TaskSystem::PlayerTaskDataModel;

class Store : public ::testing::Test {
 protected:
  Engine::Preferences& Prefs() { return runtime.Prefs(); }

  std::vector<std::string> StoredKeys(const std::string& text) {
    std::vector<std::string> keys;
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    return keys;
  }

  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  PrefsWrapper store;
};

TEST_F(Store, FirstRunRecordsAreMadeAndStoredAtOnce) {
  const auto player = store.PlayerData();
  EXPECT_EQ(player->id, -1);
  EXPECT_EQ(player->level, 1);
  EXPECT_EQ(player->coin, 500);
  EXPECT_EQ(player->minUseTime, -1);
  EXPECT_EQ(player->props, (std::map<int32_t, int32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}}));
  EXPECT_EQ(player->cues, (std::vector<int32_t>{1}));
  EXPECT_EQ(player->currentCue, 1);
  EXPECT_FALSE(player->tasks.has_value());
  const bool ardoAndEightHexDigits = player->name.size() == 12 && player->name.starts_with("Ardo") &&
                                     player->name.find_first_not_of("0123456789abcdef", 4) == std::string::npos;
  EXPECT_TRUE(ardoAndEightHexDigits) << player->name;
  EXPECT_EQ(store.PlayerData(), player) << "one live record";

  const auto stored = Prefs().Get(PrefsWrapper::PLAYER_DATA_KEY);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(StoredKeys(*stored),
            (std::vector<std::string>{"id", "titlePhoto", "level", "exp", "totalExp", "name", "rooms", "cues",
                                      "currentCue", "props", "tasks", "totalMatchCount", "winMatchCount",
                                      "pocketBallCount", "continuousPocketBallCount", "minUseTime", "coin", "cash"}));
  EXPECT_TRUE(nlohmann::json::parse(*stored)["tasks"].is_null());
  EXPECT_EQ(nlohmann::json::parse(*stored)["props"], nlohmann::json::parse(R"({"1":1,"2":1,"3":1,"4":0,"5":0,"6":0})"));

  const auto settings = store.SettingData();
  EXPECT_TRUE(settings->isMusic && settings->isSound && settings->openVibrate);
  EXPECT_FALSE(settings->curRange);
  EXPECT_EQ(Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY),
            R"({"isMusic":true,"isSound":true,"curRange":false,"openVibrate":true})");
}

TEST_F(Store, AStoredRecordWithoutSomeKeysReadsThemAsEmpty) {
  const std::string text = R"({"id":42,"name":"Bo","props":{"4":2},"unknown":true})";
  Prefs().SetString(PrefsWrapper::PLAYER_DATA_KEY, text);
  Prefs().SetString(PrefsWrapper::SETTING_DATA_KEY, R"({"isMusic":true})");

  const auto player = store.PlayerData();
  EXPECT_EQ(player->id, 42);
  EXPECT_EQ(player->name, "Bo");
  EXPECT_EQ(player->props, (std::map<int32_t, int32_t>{{4, 2}}));
  EXPECT_EQ(player->coin, 0) << "not the first-run 500";
  EXPECT_EQ(player->level, 0);
  EXPECT_EQ(player->minUseTime, 0);
  EXPECT_TRUE(player->cues.empty());
  EXPECT_FALSE(player->tasks.has_value());
  EXPECT_EQ(Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY), text) << "reading does not rewrite";

  const auto settings = store.SettingData();
  EXPECT_TRUE(settings->isMusic);
  EXPECT_FALSE(settings->isSound);
  EXPECT_FALSE(settings->openVibrate);
}

TEST_F(Store, AStoredTextThatIsNotARecordIsKeptAsideAndLogged) {
  const char* unreadable[] = {"{\"isMusic\": tru", "[1, 2]", "{\"openVibrate\": \"yes\"}", ""};
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    TestSupport::TempDir own;
    Engine::Runtime fresh{Engine::RuntimeOptions{own.Path()}};
    fresh.Prefs().SetString(PrefsWrapper::SETTING_DATA_KEY, text);
    fresh.Prefs().SetString(PrefsWrapper::SETTING_DATA_KEY + std::string(".unreadable"), "earlier");
    TestSupport::LogCapture log;
    PrefsWrapper reader;

    const auto settings = reader.SettingData();
    EXPECT_TRUE(settings->openVibrate) << "the first-run record takes its place";
    EXPECT_EQ(fresh.Prefs().GetString("SETTING_DATA_KEY.unreadable"), "earlier") << "never overwritten";
    EXPECT_EQ(fresh.Prefs().GetString("SETTING_DATA_KEY.unreadable.2"), text);
    EXPECT_TRUE(log.Contains("SETTING_DATA_KEY.unreadable.2"));
    EXPECT_TRUE(log.Contains(fresh.Prefs().File().string()));
    EXPECT_TRUE(nlohmann::json::accept(fresh.Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY)));
  }
}

TEST_F(Store, SavedRecordsReadBackTheSame) {
  auto player = store.PlayerData();
  player->rooms = {3, 8};
  player->cash = 7;
  auto task = std::make_shared<PlayerTaskDataModel>();
  task->taskID = 11;
  task->taskVersion = 2;
  task->recieveTaskTime = std::chrono::system_clock::from_time_t(1700000000) + std::chrono::milliseconds(250);
  task->conditionProgress = {{2, 5}, {8, 0}};
  task->state = EPlayerTaskState::Done;
  player->tasks.emplace({task});
  store.SavePlayerData();

  PrefsWrapper again;
  const auto read = again.PlayerData();
  EXPECT_EQ(read->name, player->name);
  EXPECT_EQ(read->rooms, player->rooms);
  EXPECT_EQ(read->cash, 7);
  ASSERT_TRUE(read->tasks.has_value());
  ASSERT_EQ(read->tasks->size(), 1u);
  const auto& back = *read->tasks->front();
  EXPECT_EQ(back.taskID, 11);
  EXPECT_EQ(back.taskVersion, 2);
  EXPECT_EQ(back.recieveTaskTime, task->recieveTaskTime);
  EXPECT_EQ(back.conditionProgress, task->conditionProgress);
  EXPECT_EQ(back.state, EPlayerTaskState::Done);
}

TEST(IsoTime, ReadsOffsetsAndUtc) {
  using Vorel::TaskSystem::ParseIsoTime;
  const auto t = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14T22:13:20Z
  EXPECT_EQ(ParseIsoTime("2023-11-14T22:13:20Z"), t);
  EXPECT_EQ(ParseIsoTime("2023-11-15T00:13:20+02:00"), t);
  EXPECT_EQ(ParseIsoTime("2023-11-14T21:13:20.5-01:00"), t + std::chrono::milliseconds(500));
  EXPECT_THROW(ParseIsoTime("yesterday"), RecordJson::Error);
  EXPECT_THROW(ParseIsoTime("2023-11-14T22:13:20+2"), RecordJson::Error);
}

/// GameDataManager over the bound store; each test's runtime has its own data directory.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { PrefsWrapper::BindService(); }
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
};

TEST_F(Settings, SettersWriteAtOnceAndANewDataDirectoryStartsAfresh) {
  EXPECT_TRUE(GameDataManager::GetVibrateValue());
  GameDataManager::SetVibrateValue(false);
  GameDataManager::SetSensitityValue(true);
  const auto stored = nlohmann::json::parse(runtime.Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY));
  EXPECT_FALSE(stored["openVibrate"].get<bool>());
  EXPECT_TRUE(stored["curRange"].get<bool>());

  TestSupport::TempDir other;
  Engine::Runtime next{Engine::RuntimeOptions{other.Path()}};
  EXPECT_TRUE(GameDataManager::GetVibrateValue()) << "records of another data directory are not carried over";
  EXPECT_FALSE(GameDataManager::GetSensitityValue());
}

TEST_F(Settings, CoinsNeverGoBelowZero) {
  EXPECT_TRUE(GameDataManager::ChangePlayerCoin(-500));
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 0);
  TestSupport::LogCapture log;
  EXPECT_FALSE(GameDataManager::ChangePlayerCoin(-1));
  EXPECT_TRUE(log.Contains("金币不足"));
  EXPECT_EQ(nlohmann::json::parse(runtime.Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY))["coin"], 0);
}

}  // namespace
