/*
 * Checks how JSON tables become typed rows, then checks the data the program ships with. The first
 * tests write small files into a temporary resource root and read them through ModelTable,
 * covering key matching, defaults, read-once behaviour and the errors for malformed input. Two
 * tests in the middle work on plain model objects with no files. The ShippedTables tests go
 * through GameModelManager and look at the real tables, including the ids by which one table
 * refers to another. Both groups depend on the one resource root, so the fixture has to put it
 * back before a shipped table is read.
 */
#include "data/GameModelManager.h"

#include "data/ModelTable.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vorel::Audio::ESoundType;
using Vorel::TaskSystem::ETaskType;

/// Points the resources at a temporary folder for one test, then back.
class TableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so the old value is saved before it is replaced.
    // Without the restore in TearDown, later tests would look for their tables in this test's
    // temporary folder.
    saved_ = Engine::Resources::Root();
    Engine::Resources::SetRoot(dir.Path());
    std::filesystem::create_directories(dir.Path() / "Data");
  }
  void TearDown() override { Engine::Resources::SetRoot(saved_); }

  // The stream is a temporary, so it is flushed and closed when the statement ends and a table may
  // read the file straight away. Writing the same name again replaces the earlier text.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.Path() / "Data" / (name + ".json")) << text;
  }

  TestSupport::TempDir dir;

 private:
  std::filesystem::path saved_;
};

TEST_F(TableFiles, KeysMatchInAnyCaseAndAbsentKeysKeepTheDefaults) {
  // Row one has upper-case and mixed-case keys plus one key that CueModel is expected to ignore.
  // Row two repeats id 5 to show that lookup stops at the first match. Row three holds a null,
  // which leaves the field at its default just as an absent key does.
  Write("Cues", R"([
    {"ID": 5, "RESPATH": "Cues/A", "MaxPower": 90, "displayName": "ignored"},
    {"id": 5, "resPath": "Cues/Second"},
    {"Id": 6, "resPath": null}
  ])");
  ModelTable<CueModel> cues("Data/Cues");
  const auto five = cues.FindFirst(&CueModel::id, 5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->resPath, "Cues/A") << "the first of two rows with one id wins";
  EXPECT_EQ(five->maxPower, 90);
  const auto six = cues.FindFirst(&CueModel::id, 6);
  ASSERT_NE(six, nullptr);
  EXPECT_EQ(six->resPath, "");
  EXPECT_EQ(cues.FindFirst(&CueModel::id, 7), nullptr);

  // The first task leaves out lastId, nextId and timeLimited, so the -1 checks below see the
  // defaults. Its completionCondition of 10 is 2 + 8, matching the two keys of conditionCounts.
  // The second task gives its type as a number instead of a name.
  Write("Tasks", R"([
    {"ID": 9, "TaskType": "timelimited", "Reward": {"5": 1, "1": 2}, "conditionPARS": {"8": [5, 7]},
     "completionCondition": 10, "conditionCounts": {"2": 3, "8": 1}},
    {"id": 10, "taskType": 3, "lastId": 9, "timeLimited": 1.5}
  ])");
  ModelTable<TaskConfigModel> tasks("Data/Tasks");
  const auto& first = *tasks.Rows().at(0);
  EXPECT_EQ(first.taskType, ETaskType::TimeLimited) << "an enumeration by name";
  EXPECT_EQ(first.lastId, -1);
  EXPECT_EQ(first.nextId, -1);
  EXPECT_FLOAT_EQ(first.timeLimited, -1.0f);
  // The rewards are a list of pairs, not a map: a sorted map would put prop 1 before prop 5 and
  // lose the order written in the table.
  EXPECT_EQ(first.reward, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {1, 2}})) << "in the table's order";
  EXPECT_EQ(first.conditionPars.at(8), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(first.conditionCounts, (std::map<int32_t, int32_t>{{2, 3}, {8, 1}}));
  const auto& second = *tasks.Rows().at(1);
  EXPECT_EQ(second.taskType, ETaskType::Story);
  EXPECT_EQ(second.lastId, 9);
  EXPECT_FLOAT_EQ(second.timeLimited, 1.5f);

  // The two paths differ in their trailing slash, yet ClipPath must put exactly one slash between
  // path and name for both. The types differ in form too: a comma-separated list of names, which
  // gives 2 + 32 = 34, and a plain number.
  Write("Sounds", R"([{"id": 1, "soundType": "_3D, SoundEffect", "name": "Hit", "path": "Audio/Fx/"},
                      {"id": 2, "soundType": 17, "loop": true, "name": "Theme", "path": "Audio/Music"}])");
  ModelTable<AudioDataModel> sounds("Data/Sounds");
  EXPECT_EQ(static_cast<int32_t>(sounds.Rows().at(0)->SoundType), 34) << "flag names combine";
  EXPECT_EQ(sounds.Rows().at(0)->ClipPath(), "Audio/Fx/Hit");
  EXPECT_EQ(sounds.Rows().at(1)->ClipPath(), "Audio/Music/Theme");
  EXPECT_TRUE(sounds.Rows().at(1)->Loop);
}

TEST_F(TableFiles, ATableIsReadOnce) {
  Write("Levels", R"([{"level": 1, "exp": 100}])");
  ModelTable<LevelModel> levels("Data/Levels");
  const auto& rows = levels.Rows();
  // The file changes after the first read. The same vector address together with the old exp of
  // 100 shows that the second call neither builds new rows nor refills the old ones.
  Write("Levels", R"([{"level": 1, "exp": 999}, {"level": 2, "exp": 5}])");
  EXPECT_EQ(&levels.Rows(), &rows);
  ASSERT_EQ(levels.Rows().size(), 1u);
  EXPECT_EQ(levels.Rows()[0]->exp, 100);
}

TEST_F(TableFiles, AMissingOrMalformedTableFailsNamingTheFile) {
  {
    // Construction stands outside the try block, so it must succeed even though there is no such
    // file. The error belongs to the first call of Rows.
    ModelTable<CueModel> missing("Data/NoSuchTable");
    try {
      missing.Rows();
      FAIL() << "a missing table must fail";
    } catch (const Engine::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("Data/NoSuchTable"), std::string::npos) << e.what();
    }
  }
  const char* malformedCues[] = {
      "[{\"id\": 1,}]",          // not JSON
      "{\"id\": 1}",             // not an array
      "[{\"id\": 1}, 2]",        // a row that is not an object
      "[{\"id\": \"one\"}]",     // a text for an integer
      "[{\"id\": 1.5}]",         // a fraction for an integer
      "[{\"resPath\": 3}]",      // a number for a text
      "[{\"id\": 3000000000}]",  // beyond 32 bits
      "[{\"id\": 1e400}]",       // a number no double holds: the parser's out-of-range error
  };
  const char* malformedTasks[] = {
      "[{\"taskType\": 7}]",                          // no such task type
      "[{\"taskType\": \"Weekly\"}]",                 // no such name
      "[{\"taskType\": \"DailyTask, Story\"}]",       // names combine only for bit sets
      "[{\"reward\": {\"one\": 1}}]",                 // a key that is not an id
      "[{\"reward\": [1, 2]}]",                       // a list for a map
      "[{\"conditionPars\": {\"8\": 5}}]",            // a number for a list
      "[{\"timeLimited\": \"24\"}]",                  // a text for a number
  };
  // Taking a callable lets one check serve tables of different row types. A ResourceError must
  // name the file; any other exception type escapes the lambda and fails the test. ADD_FAILURE
  // does not stop the test, so the remaining texts are still tried.
  auto expectFailure = [&](const auto& table, const char* text) {
    try {
      table();
      ADD_FAILURE() << "accepted " << text;
    } catch (const Engine::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << text << " -> " << e.what();
    }
  };
  for (const char* text : malformedCues) {
    // Each text overwrites the same file, so each pass needs a new ModelTable: one that had
    // already read its rows would not look at the file again.
    Write("Broken", text);
    ModelTable<CueModel> table("Data/Broken");
    expectFailure([&] { table.Rows(); }, text);
  }
  for (const char* text : malformedTasks) {
    Write("Broken", text);
    ModelTable<TaskConfigModel> table("Data/Broken");
    expectFailure([&] { table.Rows(); }, text);
  }
  Write("Broken", R"([{"SoundType": 4}])");
  ModelTable<AudioDataModel> sounds("Data/Broken");
  expectFailure([&] { sounds.Rows(); }, "a sound type bit that does not exist");
}

TEST_F(TableFiles, PropArgumentsAsWholeNumbers) {
  // "exp" is stored in lower case and asked for as "Exp", so argument names match in any case, and
  // its text "250" still counts as a number. 4.0 is accepted because it has no fraction, while 2.5
  // does not get rounded. 1e12 does not fit in 32 bits and gives no value instead of a clamped
  // one.
  Write("Props", R"([{"id": 1, "args": {"Scale": 30, "exp": "250", "Half": 2.5, "Whole": 4.0, "Name": "x",
                                        "Huge": 1e12, "List": [1]}}])");
  ModelTable<GamePropModel> props("Data/Props");
  const auto& prop = *props.Rows().at(0);
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"Scale", 30}, {"Exp", 250}, {"Whole", 4}, {"Half", std::nullopt}, {"Name", std::nullopt},
      {"Huge", std::nullopt}, {"List", std::nullopt}, {"Absent", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(prop.ArgInt(name), expected) << name;
}

// Adds nothing to its base, so whatever the test finds in it must have been carried over from the
// row by ParseTo.
class LongGuide : public GamePropModel {};

TEST(GamePropModel, ParseToMakesAPropKindWithTheRowsFields) {
  GamePropModel row;
  row.id = 1;
  row.displayName = "Long Guide";
  row.des = "longer";
  row.ico_resPath = "Images/Props/LongGuide";
  row.args = {{"Scale", 30}};
  const std::shared_ptr<LongGuide> prop = row.ParseTo<LongGuide>();
  EXPECT_EQ(prop->id, 1);
  EXPECT_EQ(prop->displayName, "Long Guide");
  EXPECT_EQ(prop->des, "longer");
  EXPECT_EQ(prop->ico_resPath, "Images/Props/LongGuide");
  EXPECT_EQ(prop->ArgInt("Scale"), 30);
}

TEST(ProductBaseModel, APurchaseChargesTheWholePartOfThePrice) {
  // The fraction is dropped, not rounded: 99.9 costs 99 and 0.5 costs 0. Converting a float that
  // is out of range, or NaN, to an integer is undefined in C++, so those prices have to be caught
  // before the conversion; they give the largest price, not a free product.
  const std::pair<float, int32_t> cases[] = {
      {99.9f, 99}, {100.0f, 100}, {0.5f, 0}, {1e12f, std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int32_t>::max()},
  };
  for (const auto& [price, coins] : cases) {
    ProductBaseModel product;
    product.price = price;
    EXPECT_EQ(product.GetCoinPrice(), coins) << price;
  }
}

// ----- The shipped tables -----

TEST(ShippedTables, CuesHaveTemplates) {
  const auto& cues = GameModelManager::CueModels();
  ASSERT_GE(cues.size(), 3u);
  EXPECT_EQ(&GameModelManager::CueModels(), &cues) << "loaded once";
  EXPECT_EQ(GameModelManager::GetFirstCue(), cues.front());
  std::set<int32_t> ids;
  for (const auto& cue : cues) {
    // insert reports false in second when the id is already in the set, which is how a duplicate
    // shows up here and in the tests below.
    EXPECT_TRUE(ids.insert(cue->id).second) << "duplicate cue " << cue->id;
    EXPECT_TRUE(Engine::Resources::Exists(cue->resPath)) << cue->resPath;
    EXPECT_GT(cue->maxPower, 0);
    // This compares shared pointers, so the lookup must return the very row held in the list, not
    // an equal copy.
    EXPECT_EQ(GameModelManager::GetCueByID(cue->id), cue) << "rows are shared";
  }
  std::set<std::string> templates;
  for (const auto& cue : cues) templates.insert(cue->resPath);
  EXPECT_EQ(templates.size(), cues.size()) << "each cue has its own template";
  EXPECT_EQ(GameModelManager::GetCueByID(-5), nullptr);
}

TEST(ShippedTables, TheSixPropsAndTheirProducts) {
  const auto& props = GameModelManager::PropModels();
  ASSERT_EQ(props.size(), 6u);
  // Six rows in total and a hit for each id from 1 to 6 together mean that the ids are exactly 1
  // to 6, with none repeated. Adding a prop means changing both numbers.
  for (int32_t id = 1; id <= 6; ++id) {
    const auto prop = GameModelManager::GetPropByID(id);
    ASSERT_NE(prop, nullptr) << id;
    EXPECT_FALSE(prop->displayName.empty()) << id;
    EXPECT_FALSE(prop->des.empty()) << id;
    EXPECT_TRUE(Engine::Resources::Exists(prop->ico_resPath + ".png")) << prop->ico_resPath;
  }
  EXPECT_EQ(GameModelManager::GetPropByID(1)->ArgInt("Scale"), 30) << "three times the guide";
  // value_or(0) turns a missing or unusable argument into 0, so that case fails the comparison as
  // well.
  EXPECT_GT(GameModelManager::GetPropByID(5)->ArgInt("Exp").value_or(0), 0);

  const auto& products = GameModelManager::ProductModels();
  ASSERT_FALSE(products.empty());
  std::set<int32_t> ids;
  std::set<int32_t> sold;
  for (const auto& product : products) {
    EXPECT_TRUE(ids.insert(product->id).second) << "duplicate product " << product->id;
    const auto prop = product->GetProp();
    ASSERT_NE(prop, nullptr) << "product " << product->id << " sells prop " << product->propID;
    EXPECT_EQ(prop, GameModelManager::GetPropByID(product->propID));
    EXPECT_EQ(product->GetProp(), prop) << "resolved once and kept";
    // The coin price is the truncated one, so a product priced below 1, such as 0.5, would come
    // out as 0 and fail here.
    EXPECT_GT(product->GetCoinPrice(), 0);
    sold.insert(product->propID);
  }
  // sold holds distinct prop ids, and each was resolved to a real prop above, so equal sizes mean
  // that no prop lacks a product.
  EXPECT_EQ(sold.size(), props.size()) << "every prop is on sale";
}

TEST(ShippedTables, LevelsRiseSmoothly) {
  const auto& levels = GameModelManager::LevelModels();
  ASSERT_GE(levels.size(), 50u);
  for (size_t i = 0; i < levels.size(); ++i) {
    // Levels are numbered from 1 without gaps, in row order: index 0 holds level 1, index 49 holds
    // level 50. This also makes the last row the top level, which the checks after the loop rely
    // on.
    EXPECT_EQ(levels[i]->level, static_cast<int32_t>(i + 1));
    if (i > 0) {
      EXPECT_GT(levels[i]->exp, levels[i - 1]->exp) << "level " << levels[i]->level;
    }
  }
  EXPECT_EQ(GameModelManager::GetTopLevel(), levels.back());
  EXPECT_EQ(GameModelManager::GetExpByLevel(1), levels.front()->exp);
  // Levels just outside the table, 0 and one past the top, give an empty optional, so a caller can
  // tell "no such level" from an exp of 0.
  EXPECT_EQ(GameModelManager::GetExpByLevel(0), std::nullopt);
  EXPECT_EQ(GameModelManager::GetExpByLevel(levels.back()->level + 1), std::nullopt);
}

TEST(ShippedTables, TasksOfEveryKindAreConsistent) {
  // The tasks are read through the interface, and the address check below shows that it hands out
  // the manager's own list, not a second copy.
  auto* reader = static_cast<Vorel::TaskSystem::ITaskTableRead*>(GameModelManager::GetInstance());
  const auto& tasks = reader->ReadAllTaskTable();
  EXPECT_EQ(&tasks, &GameModelManager::TaskModels());
  std::map<ETaskType, int> kinds;
  std::set<int32_t> ids;
  for (const auto& task : tasks) {
    SCOPED_TRACE("task " + std::to_string(task->id));
    EXPECT_TRUE(ids.insert(task->id).second) << "duplicate";
    EXPECT_EQ(reader->GetTaskByID(task->id), task);
    ++kinds[task->taskType];
    EXPECT_FALSE(task->title.empty());
    EXPECT_FALSE(task->des.empty());
    EXPECT_TRUE(Engine::Resources::Exists(task->ico + ".png")) << task->ico;
    EXPECT_GT(task->completionCondition, 0);
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, so masking with its complement leaves only bits above those
    // six, and none may be set.
    EXPECT_EQ(task->completionCondition & ~63, 0) << "only the six trigger bits";
    int32_t counted = 0;
    for (const auto& [bit, target] : task->conditionCounts) {
      // Collects the keys of conditionCounts into one mask to compare with completionCondition. A
      // condition of 10 needs targets under 2 and 8: a missing 8 gives 2, and an extra 1 gives 11,
      // and both fail.
      counted |= bit;
      EXPECT_GT(target, 0);
    }
    EXPECT_EQ(counted, task->completionCondition) << "one target for every condition bit, and no other";
    if (task->completionCondition & 8) {
      // contains is tested before at, because at throws for a missing key. The list must not be
      // empty either, as its values carry the threshold.
      ASSERT_TRUE(task->conditionPars.contains(8) && !task->conditionPars.at(8).empty()) << "a streak threshold";
    }
    EXPECT_FALSE(task->reward.empty());
    for (const auto& [prop, count] : task->reward) {
      EXPECT_NE(GameModelManager::GetPropByID(prop), nullptr) << "reward prop " << prop;
      EXPECT_GT(count, 0);
    }
    if (task->taskType == ETaskType::TimeLimited) {
      // An absent timeLimited stays at -1, so this also catches a timed task whose limit was left
      // out.
      EXPECT_GT(task->timeLimited, 0.0f);
    }
  }
  EXPECT_GE(kinds[ETaskType::DailyTask], 2);
  EXPECT_GE(kinds[ETaskType::Cumulative], 2);
  EXPECT_GE(kinds[ETaskType::TimeLimited], 2);

  // The story: one chain from the first task (lastId -1), each link pointing back at the last.
  std::vector<std::shared_ptr<TaskConfigModel>> heads;
  for (const auto& task : tasks) {
    if (task->taskType == ETaskType::Story && task->lastId == -1) heads.push_back(task);
  }
  ASSERT_EQ(heads.size(), 1u);
  int links = 1;
  // links counts the tasks reached so far, the head included. For a chain of three the body runs
  // with links at 1 and 2, and the loop ends with links at 3.
  for (auto task = heads.front(); task->nextId != -1; ++links) {
    const auto next = GameModelManager::GetTaskConfigByID(task->nextId);
    ASSERT_NE(next, nullptr) << task->id << " -> " << task->nextId;
    EXPECT_EQ(next->taskType, ETaskType::Story);
    EXPECT_EQ(next->lastId, task->id);
    // A chain that loops never reaches a nextId of -1, so this bound is what ends the walk. A
    // sound chain of N tasks enters the body with links no higher than N - 1.
    ASSERT_LE(links, kinds[ETaskType::Story]) << "the chain loops";
    task = next;
  }
  EXPECT_GE(links, 3);
  EXPECT_EQ(links, kinds[ETaskType::Story]) << "every story task is on the chain";
}

TEST(ShippedTables, SoundsOfTheTable) {
  const auto& sounds = GameModelManager::AudioDataModels();
  std::map<int32_t, std::shared_ptr<AudioDataModel>> byId;
  for (const auto& sound : sounds) {
    EXPECT_TRUE(byId.emplace(sound->Id, sound).second) << "duplicate sound " << sound->Id;
    const int32_t type = static_cast<int32_t>(sound->SoundType);
    // Exactly one of the two lowest bits must be set, so 0 and 3 both fail. For a type of 34, 34 &
    // 3 is 2 and 34 & 48 is 32, which passes this check and the next.
    EXPECT_TRUE((type & 3) == 1 || (type & 3) == 2) << sound->Id << ": flat or positional";
    EXPECT_NE(type & 48, 48) << sound->Id << ": music or an effect, not both";
    EXPECT_TRUE(sound->ClipPath().starts_with("Audio/")) << sound->ClipPath();
  }
  // These ids must exist in the table, and their sounds must neither carry the BG flag nor loop.
  for (const int32_t id : {1004, 1005, 1006, 1007, 1010}) {
    ASSERT_TRUE(byId.contains(id)) << id;
    EXPECT_FALSE(static_cast<int32_t>(byId[id]->SoundType) & static_cast<int32_t>(ESoundType::BG)) << id;
    EXPECT_FALSE(byId[id]->Loop) << id;
  }
  int music = 0;
  for (const auto& sound : sounds) music += (static_cast<int32_t>(sound->SoundType) & 16) ? 1 : 0;
  EXPECT_GE(music, 1) << "a background music";
}

TEST(ShippedTables, CardsRaiseStakeAndLevel) {
  const auto& cards = GameModelManager::CardsModels();
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards.front()->NeedLevel, 1) << "a new player can play the first card";
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_FALSE(cards[i]->IsLock);
    EXPECT_GT(cards[i]->NeedCoin, 0);
    if (i > 0) {
      // The stake has to rise with each card, while neighbouring cards may ask for the same level.
      EXPECT_GT(cards[i]->NeedCoin, cards[i - 1]->NeedCoin);
      EXPECT_GE(cards[i]->NeedLevel, cards[i - 1]->NeedLevel);
    }
  }
}

}  // namespace
