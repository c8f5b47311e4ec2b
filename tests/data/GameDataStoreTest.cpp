/*
 * Checks how the player and settings records are made, repaired, stored and read back, and how the
 * manager's operations change them. The Store tests use a PrefsWrapper directly and look at the
 * text it leaves in the preferences. The Manager tests go through GameDataManager's static
 * functions, which need the service bound first, and compare the live record in memory with the
 * stored one. Records are shared live objects, so tests often set a field on the record and then
 * call the function under test. Each test has its own data directory and runtime, so it begins
 * with no stored records.
 */
#include "data/PrefsWrapper.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "wire/RecordJson.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/PixelTexture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Vorel::TaskSystem::EPlayerTaskState;
using Vorel::TaskSystem::PlayerTaskDataModel;

class Store : public ::testing::Test {
 protected:
  Engine::Preferences& Prefs() { return runtime.Prefs(); }

  // ordered_json keeps the keys as they stand in the text; the plain json type would sort them and
  // hide a change of order.
  std::vector<std::string> StoredKeys(const std::string& text) {
    std::vector<std::string> keys;
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    return keys;
  }

  // The order of these three members matters. The directory must exist before the runtime opens it
  // and the runtime before the store is used, and destruction goes the other way, so the directory
  // is removed last.
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  PrefsWrapper store;
};

// Reading is enough to create a record: nothing is saved explicitly here, yet both keys are found
// in the preferences afterwards.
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
  // The length is 4 for "Ardo" plus 8 digits, and the search from position 4 finds no other
  // character. "Ardo0f3a91bc" passes; capital hex digits would not.
  const bool ardoAndEightHexDigits = player->name.size() == 12 && player->name.starts_with("Ardo") &&
                                     player->name.find_first_not_of("0123456789abcdef", 4) == std::string::npos;
  EXPECT_TRUE(ardoAndEightHexDigits) << player->name;
  // Compares the pointers, not the contents: both calls must hand out the same object.
  EXPECT_EQ(store.PlayerData(), player) << "one live record";
  // The default avatar is the setting's address: a shipped picture, named without a local folder.
  EXPECT_EQ(player->titlePhoto, Engine::Resources::LoadJson("Settings")["defaultAvatar"].get<std::string>());
  EXPECT_TRUE(Engine::FindPictureFile(player->titlePhoto).has_value()) << player->titlePhoto;

  const auto stored = Prefs().Get(PrefsWrapper::PLAYER_DATA_KEY);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(StoredKeys(*stored),
            (std::vector<std::string>{"id", "titlePhoto", "level", "exp", "totalExp", "name", "rooms", "cues",
                                      "currentCue", "props", "tasks", "totalMatchCount", "winMatchCount",
                                      "pocketBallCount", "continuousPocketBallCount", "minUseTime", "coin", "cash"}));
  // operator[] on a non-const object would also give null for a missing key, but the key list
  // above has already shown that `tasks` is there.
  EXPECT_TRUE(nlohmann::json::parse(*stored)["tasks"].is_null());
  EXPECT_EQ(nlohmann::json::parse(*stored)["props"], nlohmann::json::parse(R"({"1":1,"2":1,"3":1,"4":0,"5":0,"6":0})"));

  const auto settings = store.SettingData();
  EXPECT_TRUE(settings->isMusic && settings->isSound && settings->openVibrate);
  EXPECT_FALSE(settings->curRange);
  // The exact text is compared, so key order and spacing count too.
  EXPECT_EQ(Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY),
            R"({"isMusic":true,"isSound":true,"curRange":false,"openVibrate":true,"language":""})");
}

// Two kinds of default must not be mixed up: first-run values apply when there is no record at
// all, while a key missing from an existing record reads as zero, false or empty.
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
  // The unknown key is still in the text too, since reading leaves the stored record alone.
  EXPECT_EQ(Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY), text) << "reading does not rewrite";

  const auto settings = store.SettingData();
  EXPECT_TRUE(settings->isMusic);
  EXPECT_FALSE(settings->isSound);
  EXPECT_FALSE(settings->openVibrate);
  EXPECT_EQ(settings->language, "") << "a record from before the language choice follows --lang and LANG";
}

TEST_F(Store, StoredValuesOutOfRangeReadBackWithinRangeWithALogLine) {
  // A negative balance would refuse every later payment.
  Prefs().SetString(PrefsWrapper::PLAYER_DATA_KEY,
                    R"({"id":1,"level":-2,"exp":-9,"coin":-5,"cash":-1,"pocketBallCount":-3,"props":{"4":-2},"minUseTime":-7})");
  // Capturing starts before the first PlayerData call, because that call is what loads the record
  // and logs the corrections.
  TestSupport::LogCapture log;
  const auto player = store.PlayerData();
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->cash, 0);
  EXPECT_EQ(player->level, 0);
  EXPECT_EQ(player->exp, 0);
  EXPECT_EQ(player->pocketBallCount, 0);
  EXPECT_EQ(player->props.at(4), 0);
  // The lower bound differs by field: -7 becomes -1 here, where -5 coins become 0.
  EXPECT_EQ(player->minUseTime, -1) << "-1 is 'none yet'";
  EXPECT_TRUE(log.Contains("coin -5 -> 0"));
  EXPECT_TRUE(log.Contains(PrefsWrapper::PLAYER_DATA_KEY));
}

TEST_F(Store, AStoredTextThatIsNotARecordIsKeptAsideAndLogged) {
  // Different ways to be unreadable: text cut off, valid JSON that is not an object, an object
  // whose value has the wrong type, and no text.
  const char* unreadable[] = {"{\"isMusic\": tru", "[1, 2]", "{\"openVibrate\": \"yes\"}", ""};
  for (const char* text : unreadable) {
    SCOPED_TRACE(text);
    // Each case gets its own directory and runtime, so copies kept by one case are not counted in
    // the next.
    TestSupport::TempDir own;
    Engine::Runtime fresh{Engine::RuntimeOptions{own.Path()}};
    auto& prefs = fresh.Prefs();
    // An earlier copy under every name this second could give is never overwritten.
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // The clock may move on to the next second before the record is read, so the names for both
    // seconds are taken in advance. Whichever one the reader tries first is occupied.
    for (const auto second : {now, now + 1}) {
      prefs.SetString(PrefsWrapper::SETTING_DATA_KEY + std::string(".corrupt-") + std::to_string(second), "earlier");
    }
    prefs.SetString(PrefsWrapper::SETTING_DATA_KEY, text);
    TestSupport::LogCapture log;
    // Made after `fresh`, whose preferences it is expected to read and write.
    PrefsWrapper reader;

    const auto settings = reader.SettingData();
    EXPECT_TRUE(settings->openVibrate) << "the first-run record takes its place";
    EXPECT_TRUE(nlohmann::json::accept(prefs.GetString(PrefsWrapper::SETTING_DATA_KEY)));
    std::vector<std::string> copies;
    for (const auto& key : prefs.Keys()) {
      // The key prefix alone would also match the "earlier" entries; comparing the text leaves
      // only the copy of this case.
      if (key.starts_with("SETTING_DATA_KEY.corrupt-") && prefs.GetString(key) == text) copies.push_back(key);
    }
    ASSERT_EQ(copies.size(), 1u);
    // With both plain names occupied the copy needs a suffix: if
    // SETTING_DATA_KEY.corrupt-1700000000 is taken, the text goes to
    // SETTING_DATA_KEY.corrupt-1700000000-2.
    EXPECT_TRUE(copies[0].ends_with("-2")) << copies[0];
    EXPECT_TRUE(log.Contains(copies[0]));
    EXPECT_TRUE(log.Contains(prefs.File().string()));
    // The entries that were there first must still hold their own text.
    for (const auto second : {now, now + 1}) {
      EXPECT_EQ(prefs.GetString("SETTING_DATA_KEY.corrupt-" + std::to_string(second)), "earlier");
    }
  }
}

TEST_F(Store, SavedRecordsReadBackTheSame) {
  auto player = store.PlayerData();
  player->rooms = {3, 8};
  player->cash = 7;
  auto task = std::make_shared<PlayerTaskDataModel>();
  task->taskID = 11;
  task->taskVersion = 2;
  // The extra 250 milliseconds check that the stored time keeps fractions of a second.
  task->recieveTaskTime = std::chrono::system_clock::from_time_t(1700000000) + std::chrono::milliseconds(250);
  task->conditionProgress = {{2, 5}, {8, 0}};
  task->state = EPlayerTaskState::Done;
  // `tasks` is an optional and empty in a first-run record, so the list is created here with its
  // one task.
  player->tasks.emplace({task});
  store.SavePlayerData();

  // A second wrapper has no live record yet and must load from the preferences; asking `store`
  // again would only return the object just edited.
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
  // Local time minus the offset gives UTC: 00:13:20 on the 15th less two hours is 22:13:20 on the
  // 14th.
  EXPECT_EQ(ParseIsoTime("2023-11-15T00:13:20+02:00"), t);
  // A negative offset is added back: 21:13:20.5 plus one hour is 22:13:20.5, half a second after
  // `t`.
  EXPECT_EQ(ParseIsoTime("2023-11-14T21:13:20.5-01:00"), t + std::chrono::milliseconds(500));
  EXPECT_THROW(ParseIsoTime("yesterday"), RecordJson::Error);
  // An offset needs hours and minutes in full; a lone digit is refused rather than read as two
  // hours.
  EXPECT_THROW(ParseIsoTime("2023-11-14T22:13:20+2"), RecordJson::Error);
  // Years the clock (nanoseconds from 1970) cannot hold are refused, not overflowed.
  EXPECT_THROW(ParseIsoTime("1013-01-02T09:30:00+01:00"), RecordJson::Error);
  EXPECT_THROW(ParseIsoTime("2999-01-02T09:30:00Z"), RecordJson::Error);
  // Signed 64-bit nanoseconds reach into the year 2262, so 2200 still fits while 2999 above does
  // not.
  EXPECT_NO_THROW(ParseIsoTime("2200-01-02T09:30:00Z"));
}

/// GameDataManager over the bound store; each test's runtime has its own data directory, so
/// each starts from a first-run record.
class Manager : public ::testing::Test {
 protected:
  // GameDataManager is used through static functions, so it has to be given its store before a
  // test calls it.
  void SetUp() override { PrefsWrapper::BindService(); }
  /// The stored player record (made first when this data directory has none).
  nlohmann::json Stored() {
    // Called for its side effect: the first access writes the record, so the parse below has text
    // to read.
    GameDataManager::GetPlayerData();
    return nlohmann::json::parse(runtime->Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY));
  }
  /// A fresh data directory, for a case of a table.
  void Restart() {
    // The old runtime goes first, before its directory is replaced and before the new one is
    // built, so two runtimes never overlap here. The service is not bound again; the binding made
    // in SetUp serves the new runtime as well.
    runtime.reset();
    dir = std::make_unique<TestSupport::TempDir>();
    runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{dir->Path()});
  }

  // Declared before the runtime so that it is destroyed after it.
  std::unique_ptr<TestSupport::TempDir> dir = std::make_unique<TestSupport::TempDir>();
  std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{dir->Path()});
};

TEST_F(Manager, SettersWriteAtOnceAndANewDataDirectoryStartsAfresh) {
  EXPECT_TRUE(GameDataManager::GetVibrateValue());
  GameDataManager::SetVibrateValue(false);
  GameDataManager::SetSensitityValue(true);
  GameDataManager::SetMusicValue(false);
  EXPECT_EQ(runtime->Prefs().GetString(PrefsWrapper::SETTING_DATA_KEY),
            R"({"isMusic":false,"isSound":true,"curRange":true,"openVibrate":false,"language":""})");
  EXPECT_FALSE(GameDataManager::GetMusicValue());
  EXPECT_TRUE(GameDataManager::GetSoundValue());

  // The settings changed above lie in the old directory, and a live copy kept in memory must not
  // show through in the new one.
  Restart();
  EXPECT_TRUE(GameDataManager::GetVibrateValue()) << "records of another data directory are not carried over";
  EXPECT_FALSE(GameDataManager::GetSensitityValue());
}

// Each row starts from a fresh first-run record, makes one change and checks the answer, the value
// in memory and the stored text. The largest gain would overflow, as 500 + 2147483647 does not fit
// in int32_t, and is expected to stop at 2147483647.
TEST_F(Manager, ChangesAndTheirRefusals) {
  enum class Op { Coin, Cash, Prop };
  struct Case {
    const char* name;
    Op op;
    int32_t prop;  // for Prop
    int32_t count;
    bool accepted;
    int32_t after;       // coins, cash or the prop's count in memory
    const char* logged;  // the refusal's text, or null
  };
  // A first-run record: 500 coins, no cash, props {1:1, 2:1, 3:1, 4:0, 5:0, 6:0}.
  const Case cases[] = {
      {"all the coins", Op::Coin, 0, -500, true, 0, nullptr},
      {"one coin too many", Op::Coin, 0, -501, false, 500, "金币不足"},
      {"earn coins", Op::Coin, 0, 250, true, 750, nullptr},
      {"coins stop at the top", Op::Coin, 0, std::numeric_limits<int32_t>::max(), true,
       std::numeric_limits<int32_t>::max(), nullptr},
      {"no cash to spend", Op::Cash, 0, -1, false, 0, "现金不足"},
      {"earn cash", Op::Cash, 0, 7, true, 7, nullptr},
      {"spend the last prop", Op::Prop, 1, -1, true, 0, nullptr},
      {"spend a prop not held", Op::Prop, 4, -1, false, 0, nullptr},
      {"a prop never seen", Op::Prop, 9, 2, true, 2, nullptr},
      {"spend a prop never seen", Op::Prop, 9, -1, false, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Also creates the record, so a refusal is compared with real stored text and the log capture
    // below begins after that.
    const std::string before = Stored().dump();
    TestSupport::LogCapture log;
    bool result = false;
    int32_t after = 0;
    switch (c.op) {
      case Op::Coin:
        result = GameDataManager::ChangePlayerCoin(c.count);
        after = GameDataManager::GetPlayerCoin();
        break;
      case Op::Cash:
        result = GameDataManager::ChangePlayerCash(c.count);
        after = GameDataManager::GetPlayerCash();
        break;
      case Op::Prop:
        result = GameDataManager::ChangePlayerProp(c.prop, c.count);
        // at() throws for a missing key, so even the refused spending of prop 9 must leave an
        // entry of 0 in memory, although the stored record stays without it.
        after = GameDataManager::GetPlayerData()->props.at(c.prop);
        break;
    }
    EXPECT_EQ(result, c.accepted);
    EXPECT_EQ(after, c.after);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    if (c.accepted) {
      // The live record is dumped and parsed again so that both sides have the same JSON type and
      // key order does not matter.
      EXPECT_EQ(Stored(), nlohmann::json::parse(GameDataManager::GetPlayerData()->ToJson().dump())) << "written at once";
    } else {
      EXPECT_EQ(Stored().dump(), before) << "a refusal writes nothing";
    }
  }
}

TEST_F(Manager, HeldProps) {
  auto record = GameDataManager::GetPlayerData();
  // Set on the live record only; the checks below read memory, so nothing has to be saved.
  record->props = {{1, 2}, {4, 0}};
  EXPECT_TRUE(GameDataManager::PlayerDataContainsProp(1));
  EXPECT_FALSE(GameDataManager::PlayerDataContainsProp(4)) << "held 0 times";
  EXPECT_FALSE(GameDataManager::PlayerDataContainsProp(5)) << "not in the map";

  // The prop table's own row answers the same question.
  EXPECT_EQ(GameModelManager::GetPropByID(1)->Use(), 1);
  EXPECT_EQ(GameModelManager::GetPropByID(4)->Use(), -1);
}

// AddExp returns the number of levels gained, and `exp` holds only the progress within the current
// level. The needs are read from the table, so the test stays valid when the table's numbers
// change.
TEST_F(Manager, ExperienceRaisesLevelsAcrossTheTable) {
  const int32_t need1 = GameModelManager::GetExpByLevel(1).value();
  const int32_t need2 = GameModelManager::GetExpByLevel(2).value();
  const int32_t need3 = GameModelManager::GetExpByLevel(3).value();
  auto record = GameDataManager::GetPlayerData();
  EXPECT_EQ(GameDataManager::GetAllExp(), need1);

  record->exp = 50;
  // 50 + (need1 - 51) is need1 - 1, so the level must not rise yet.
  EXPECT_EQ(GameDataManager::AddExp(need1 - 50 - 1), 0) << "one short";
  EXPECT_EQ(record->level, 1);
  EXPECT_EQ(record->exp, need1 - 1);
  EXPECT_EQ(Stored()["exp"], need1 - 1) << "written";

  // The total is now need1 + need2: the first part is used up going to level 2 and the second
  // going to level 3, which leaves exactly 0.
  EXPECT_EQ(GameDataManager::AddExp(1 + need2), 2) << "exactly two levels";
  EXPECT_EQ(record->level, 3);
  EXPECT_EQ(record->exp, 0);
  EXPECT_EQ(GameDataManager::GetAllExp(), need3);

  // need3 is spent on level 4 and the remaining 10 stay as progress.
  EXPECT_EQ(GameDataManager::AddExp(need3 + 10), 1) << "the rest carries over";
  EXPECT_EQ(record->level, 4);
  EXPECT_EQ(record->exp, 10);
  EXPECT_EQ(Stored()["level"], 4);
  EXPECT_EQ(GameDataManager::GetExp(), 10);
  EXPECT_EQ(GameDataManager::GetLevel(), 4);

  EXPECT_EQ(GameDataManager::AddExp(-5), 0) << "no negative experience";
  EXPECT_EQ(record->exp, 10);
}

// Where the table has no next level to give, AddExp returns 0, leaves the level alone and still
// stores the added experience.
TEST_F(Manager, AtTheTopTheLevelStaysAndTheExperienceIsKept) {
  const auto top = GameModelManager::GetTopLevel();
  auto record = GameDataManager::GetPlayerData();
  // The rows share one record, but each sets both level and exp before adding, so their order does
  // not matter. In the last row 5 + 2147483647 would overflow and is held at the maximum.
  const struct {
    const char* name;
    int32_t level;
    int32_t exp;
    int32_t add;
    int32_t expAfter;
  } cases[] = {
      {"at the last row", top->level, top->exp - 1, 1000000, top->exp - 1 + 1000000},
      {"beyond the table", top->level + 5, 3, 40, 43},
      {"a record without a level", 0, 0, 500, 500},
      {"the experience stops at the top of its range", top->level, 5, std::numeric_limits<int32_t>::max(),
       std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record->level = c.level;
    record->exp = c.exp;
    EXPECT_EQ(GameDataManager::AddExp(c.add), 0);
    EXPECT_EQ(record->level, c.level);
    EXPECT_EQ(record->exp, c.expAfter);
    EXPECT_EQ(Stored()["exp"], c.expAfter);
  }
  record->level = top->level + 5;
  EXPECT_EQ(GameDataManager::GetAllExp(), top->exp) << "beyond the table, the last row's need";

  // One level below the top, a big gain stops at the top with the rest kept.
  record->level = top->level - 1;
  record->exp = 0;
  const int32_t below = GameModelManager::GetExpByLevel(top->level - 1).value();
  // `below` is spent on the one level that is left. The other top->exp * 3 stays in `exp`,
  // although it is three times what the top row asks for.
  EXPECT_EQ(GameDataManager::AddExp(below + top->exp * 3), 1);
  EXPECT_EQ(record->level, top->level);
  EXPECT_EQ(record->exp, top->exp * 3);
}

TEST_F(Manager, TaskListIsMadeOnFirstUseAndWritten) {
  // The task functions are called through the interface, as the task system would see them, on the
  // same single instance.
  auto* tasks = static_cast<Vorel::TaskSystem::IPlayerTaskWriteRead*>(GameDataManager::GetInstance());
  // null means the list was never asked for, which is different from the empty array stored after
  // the first GetPlayerTask.
  EXPECT_TRUE(Stored()["tasks"].is_null());
  auto& list = tasks->GetPlayerTask();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Stored()["tasks"], nlohmann::json::array()) << "written back at once";
  // The addresses are compared: a task pushed into `list` must land in the record itself.
  EXPECT_EQ(&tasks->GetPlayerTask(), &list) << "the live list";

  auto task = std::make_shared<PlayerTaskDataModel>();
  task->taskID = 101;
  task->conditionProgress = {{1, 0}};
  list.push_back(task);
  // Pushing into the list changes memory only; this call is what writes it.
  tasks->SavePlayerTask();
  ASSERT_EQ(Stored()["tasks"].size(), 1u);
  EXPECT_EQ(Stored()["tasks"][0]["taskID"], 101);
}

TEST_F(Manager, ThePlayerMessageIsMadeOnce) {
  auto record = GameDataManager::GetPlayerData();
  // Set before the first GetPlayerMessage call, since that call copies the values.
  record->level = 7;
  const auto message = GameDataManager::GetPlayerMessage();
  EXPECT_EQ(message->level, 7);
  EXPECT_EQ(message->name, record->name);
  EXPECT_EQ(message->id, -1);
  EXPECT_EQ(message->cue, record->currentCue);
  EXPECT_EQ(message->playerType, PlayerType::Human);
  record->level = 8;
  // The same object comes back, so the message is a snapshot of the moment it was first made.
  EXPECT_EQ(GameDataManager::GetPlayerMessage(), message);
  EXPECT_EQ(message->level, 7) << "later changes do not reach it";
}

// The first constructor argument is the stake in coins and the second the level required.
TEST_F(Manager, CardsCheckLevelAndCoins) {
  auto record = GameDataManager::GetPlayerData();
  record->level = 3;
  EightBallCardModel open(500, 3);
  EightBallCardModel closed(500, 4);
  // Level 3 meets a requirement of 3, so the boundary is included. The call also stores its answer
  // in IsLock, where true therefore means that the level was reached.
  EXPECT_TRUE(open.CanCansleLock());
  EXPECT_TRUE(open.IsLock) << "the answer is kept";
  EXPECT_FALSE(closed.CanCansleLock());
  EXPECT_FALSE(closed.IsLock);

  // The whole balance of a first-run record may be staked: 500 is enough for 500 and one short of
  // 501.
  EXPECT_TRUE(EightBallCardModel(500, 1).CanEnterGame()) << "500 coins pay a 500 stake";
  EXPECT_FALSE(EightBallCardModel(501, 1).CanEnterGame());
}

}  // namespace
