/*
 * Exercises the daily missions screen and the award view over a task table held in memory and the
 * real player store. The fixture hands both to the task manager; a test then writes progress into
 * the manager's records, opens the screen and reads its cards and bottom part. Where progress
 * matters it is written before the screen opens. A claim is followed from the bottom part's button
 * to the player's props, the refresh event and the number of active award items.
 */
#include "screens/missions/DailyUIView.h"

#include "data/TaskManager.h"
#include "framework/events/EventDistribute.h"
#include "screens/MenuScreenFixture.h"
#include "screens/awards/AwardUIView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vorel::TaskSystem::EPlayerTaskState;
using Vorel::TaskSystem::ETaskType;
using Vorel::TaskSystem::TaskManager;

// Rows are shared pointers in a public list, so a test can still edit a mission's targets after
// the task manager has been set up.
class FakeTable : public Vorel::TaskSystem::ITaskTableRead {
 public:
  const std::vector<std::shared_ptr<TaskConfigModel>>& ReadAllTaskTable() override { return rows; }
  // The first row with the id wins, and an unknown id gives null.
  std::shared_ptr<TaskConfigModel> GetTaskByID(int32_t id) override {
    for (const auto& row : rows) {
      if (row->id == id) return row;
    }
    return nullptr;
  }
  void Add(int32_t id, std::map<int32_t, int32_t> counts, RewardList reward) {
    auto row = std::make_shared<TaskConfigModel>();
    row->id = id;
    row->taskType = ETaskType::Cumulative;
    row->title = "Task " + std::to_string(id);
    row->conditionCounts = std::move(counts);
    // The mask is built from the keys of the counts, so the two cannot disagree: keys 2 and 4 add
    // 2 | 4 = 6.
    for (const auto& [bit, count] : row->conditionCounts) row->completionCondition |= bit;
    row->reward = std::move(reward);
    rows.push_back(std::move(row));
  }
  std::vector<std::shared_ptr<TaskConfigModel>> rows;
};

/// Three missions over the real player store: 1 plays games for props 1 and 2; 2 counts pockets
/// and games; 3 pays a prop the game does not have.
class Missions : public MenuScreen {
 protected:
  void SetUp() override {
    MenuScreen::SetUp();
    // The first pairs are condition to target, the second prop to amount: mission 1 needs three of
    // condition 4 and pays one of prop 1 and two of prop 2.
    table.Add(1, {{4, 3}}, {{1, 1}, {2, 2}});
    table.Add(2, {{2, 3}, {4, 2}}, {{3, 1}});
    table.Add(3, {{1, 1}}, {{99, 1}});
    // The table is filled and bound before Init is called. It is passed by address and stays owned
    // by the fixture.
    TaskManager::Ins()->BindInterface(&table, GameDataManager::GetInstance());
    TaskManager::Ins()->Init();
  }
  DailyUIView* Open() {
    DailyUIView* view = UIManager::GetInstance()->Display<DailyUIView>(std::make_shared<DailyContent>());
    Seconds(0.5);
    return view;
  }
  // Returns the shared record itself, so writing to it changes what the task manager holds. An id
  // that is not in the list gives null.
  static std::shared_ptr<Vorel::TaskSystem::PlayerTaskDataModel> Record(int32_t id) {
    for (const auto& task : TaskManager::Ins()->GetTaskList()) {
      if (task->taskID == id) return task;
    }
    return nullptr;
  }
  // Replaces the whole progress map instead of adding to it, and does so before CompletionTask
  // gets the record. The id must be a listed one, as the record is used unchecked.
  static void Finish(int32_t id, std::map<int32_t, int32_t> progress) {
    auto task = Record(id);
    task->conditionProgress = std::move(progress);
    TaskManager::Ins()->CompletionTask(task);
  }
  // Returned by value: a result kept before a claim is a snapshot the claim cannot change, and
  // indexing it with [] adds entries to the copy only.
  static std::map<int32_t, int32_t> Props() { return GameDataManager::GetPlayerData()->props; }
  // Counts active items, not list entries, because items of an earlier, longer reward list stay
  // there inactive. The award view must have been created before.
  static int ShownAwards() {
    int shown = 0;
    for (const auto& item : UIManager::GetInstance()->FindUIView<AwardUIView>()->MiddleMono()->awardsItems.Items()) {
      if (item && item->GetGameObject()->ActiveSelf()) ++shown;
    }
    return shown;
  }

  FakeTable table;
};

TEST_F(Missions, CardsStepFromTheFirstMissionWithoutWrapping) {
  DailyUIView* view = Open();
  DailyMiddleMono* cards = view->MiddleMono();
  DailyButtomMono* bottom = view->ButtomMono();
  EXPECT_EQ(cards->Counter(), "1/3");
  EXPECT_EQ(cards->TopTask()->taskID, 1) << "the first mission is on top";
  EXPECT_EQ(bottom->playerData->taskID, 1);
  cards->Left();
  EXPECT_EQ(cards->Counter(), "1/3");

  // Three steps right and three left from card 1 give 2, 3, 3 and then 2, 1, 1; the repeated
  // number at each end is the step that must do nothing.
  const std::vector<std::pair<void (DailyMiddleMono::*)(), std::pair<const char*, int32_t>>> steps = {
      {&DailyMiddleMono::Right, {"2/3", 2}}, {&DailyMiddleMono::Right, {"3/3", 3}}, {&DailyMiddleMono::Right, {"3/3", 3}},
      {&DailyMiddleMono::Left, {"2/3", 2}},  {&DailyMiddleMono::Left, {"1/3", 1}},  {&DailyMiddleMono::Left, {"1/3", 1}}};
  for (const auto& [step, expected] : steps) {
    (cards->*step)();
    EXPECT_EQ(cards->Counter(), expected.first);
    EXPECT_EQ(cards->TopTask()->taskID, expected.second);
    EXPECT_EQ(bottom->playerData->taskID, expected.second) << "the bottom part follows the top card";
  }
  EXPECT_FALSE(cards->leftBtn->interactable);
  EXPECT_TRUE(cards->rightBtn->interactable);
}

TEST_F(Missions, ProgressIsSummedOverConditionsAndANothingTargetIsDone) {
  struct Case {
    std::map<int32_t, int32_t> progress;
    std::map<int32_t, int32_t> counts;
    const char* text;
    bool reached;
    float fill;
  };
  // Sums are not capped per condition: 5 + 0 against 3 + 2 reads 5/5 and counts as done, though
  // the second condition has no progress. With no conditions at all the bar is full, so 0/0 must
  // not end in a division.
  for (const Case& c : {Case{{{2, 5}, {4, 0}}, {{2, 3}, {4, 2}}, "5/5", true, 1.0f},
                        Case{{{4, 1}}, {{4, 3}}, "1/3", false, 1.0f / 3.0f},
                        Case{{}, {}, "0/0", true, 1.0f}}) {
    // Index 1 is mission 2. Targets and progress are both replaced before the screen is opened
    // again for this case.
    table.rows[1]->conditionCounts = c.counts;
    Record(2)->conditionProgress = c.progress;
    DailyUIView* view = Open();
    // The bottom part describes the top card, so mission 2 has to be brought up before its button
    // is checked.
    view->MiddleMono()->Right();
    TaskItemContent* card = nullptr;
    for (const auto& item : view->MiddleMono()->taskItems) {
      if (item && item->DataModel()->taskID == 2) card = item.Get();
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->progressText->text, c.text);
    EXPECT_FLOAT_EQ(card->fillImage->fillAmount, c.fill);
    EXPECT_EQ(view->ButtomMono()->Collectable(), c.reached) << c.text;
    EXPECT_EQ(view->ButtomMono()->content->text, c.reached ? "Collect" : "Play");
  }
}

TEST_F(Missions, AClaimPaysOnceThroughTheTaskSystemAndShowsItsRewards) {
  Finish(1, {{4, 3}});
  const auto before = Props();
  DailyUIView* view = Open();
  DailyButtomMono* bottom = view->ButtomMono();
  ASSERT_TRUE(bottom->Collectable());
  int refreshes = 0;
  Reg::EventDistribute::AddLintener(Reg::AppEventType::REFRESH_DAILY_TASK,
                                    Reg::Callback(this, "count", [&](const Reg::AppEvent&) { ++refreshes; }));
  // Keeps the claimed record alive for the second attempt below, since the bottom part moves on to
  // another mission.
  const auto claimed = bottom->playerData;

  bottom->playBtn->onClick.Invoke();
  Seconds(0.6);
  EXPECT_TRUE(Shown<AwardUIView>());
  EXPECT_EQ(ShownAwards(), 2);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Props()[1], before.at(1) + 1);
  EXPECT_EQ(Props()[2], before.at(2) + 2);
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 500);
  EXPECT_EQ(view->MiddleMono()->Counter(), "1/2") << "the claimed mission leaves the stack";
  EXPECT_NE(view->MiddleMono()->TopTask(), claimed);

  // The same record again (a second press that raced the rebuild): nothing more.
  UIManager::GetInstance()->Disable<AwardUIView>();
  // The award view was just closed, so finding it shown after this could only mean a second
  // payout.
  bottom->playerData = claimed;
  EXPECT_FALSE(bottom->Claim());
  EXPECT_FALSE(Shown<AwardUIView>());
  EXPECT_EQ(Props()[1], before.at(1) + 1);
  EXPECT_EQ(Props()[2], before.at(2) + 2);
  // The listener refers to the local counter, so it must be gone before the test returns.
  Reg::EventDistribute::RemoveAllLister(Reg::AppEventType::REFRESH_DAILY_TASK);
}

TEST_F(Missions, AnUnfinishedMissionPlaysAndARewardOfAnUnknownPropIsLeftOut) {
  DailyUIView* view = Open();
  DailyButtomMono* bottom = view->ButtomMono();
  EXPECT_EQ(bottom->content->text, "Play");
  EXPECT_FALSE(bottom->Claim()) << "not done: nothing collected";
  EXPECT_FALSE(Shown<AwardUIView>());
  bottom->playBtn->onClick.Invoke();
  Seconds(0.5);
  EXPECT_FALSE(Shown<DailyUIView>()) << "Play closes the missions";

  Finish(3, {{1, 1}});
  // Capturing starts before the screen opens: the message about prop 99 is expected by the time
  // the card is on top, before anything is claimed.
  TestSupport::LogCapture log;
  view = Open();
  view->MiddleMono()->Right();
  view->MiddleMono()->Right();
  ASSERT_EQ(view->ButtomMono()->playerData->taskID, 3);
  EXPECT_TRUE(log.Contains("prop 99"));
  EXPECT_TRUE(view->ButtomMono()->Claim());
  Seconds(0.6);
  EXPECT_EQ(ShownAwards(), 0);
  EXPECT_TRUE(UIManager::GetInstance()->FindUIView<AwardUIView>()->MiddleMono()->emptyState->ActiveSelf());
  // Uses count because [] would create the entry and read 0 whether the prop was absent or not.
  EXPECT_EQ(Props().count(99), 0u) << "an unknown prop is not put into the record";
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), 500);
}

TEST_F(Missions, NoOpenMissionsReadZeroOfZeroWithNothingSelected) {
  // The Collect state takes a mission out of the stack; setting it on all of them leaves no open
  // one.
  for (const auto& task : TaskManager::Ins()->GetTaskList()) task->state = EPlayerTaskState::Collect;
  DailyUIView* view = Open();
  EXPECT_EQ(view->MiddleMono()->Counter(), "0/0");
  EXPECT_EQ(view->MiddleMono()->TopTask(), nullptr);
  EXPECT_EQ(view->ButtomMono()->playerData, nullptr);
  EXPECT_EQ(view->ButtomMono()->content->text, "Play");
  EXPECT_TRUE(view->MiddleMono()->emptyState->ActiveSelf());
}

TEST_F(Missions, TheAwardsReplayTheirStarsAndHideItemsALaterClaimDoesNotUse) {
  auto* awards = UIManager::GetInstance()->Display<AwardUIView>(std::make_shared<AwardContent>(RewardList{{1, 1}, {2, 3}}));
  // The star objects are kept across the second Display, so the later check reads the same stars
  // being reset.
  Engine::GameObject* middle = awards->TopMono()->middleStar.Get();
  Engine::GameObject* right = awards->TopMono()->rightSatr.Get();
  EXPECT_FLOAT_EQ(middle->GetTransform().LocalScale().x, 0.0f);
  Seconds(0.4);
  EXPECT_GT(middle->GetTransform().LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(right->GetTransform().LocalScale().x, 0.0f) << "the right stars wait 0.5 s";
  // 1.4 s after showing, the right stars have passed their wait and reached full size.
  Seconds(1.0);
  EXPECT_NEAR(right->GetTransform().LocalScale().x, 1.0f, 1e-4);
  EXPECT_EQ(ShownAwards(), 2);

  UIManager::GetInstance()->Disable<AwardUIView>();
  UIManager::GetInstance()->Display<AwardUIView>(std::make_shared<AwardContent>(RewardList{{3, 1}}));
  EXPECT_FLOAT_EQ(middle->GetTransform().LocalScale().x, 0.0f) << "the stars start again from nothing";
  EXPECT_EQ(ShownAwards(), 1);
  // Shown again without closing first, so the one item still active from the previous content has
  // to be hidden.
  UIManager::GetInstance()->Display<AwardUIView>(std::make_shared<AwardContent>());
  EXPECT_EQ(ShownAwards(), 0) << "a content without rewards lists none";
}

}  // namespace
