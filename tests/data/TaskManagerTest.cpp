/*
 * Drives the task system through handing out, counting, completion and reward, mostly over an
 * in-memory table and store, and once over the shipped table and the real player record. A test
 * fills the table and store, calls Start() and then reports events with Trigger(), which passes
 * the value to the handler for that condition bit. Records are shared pointers, so the tests see
 * the manager's changes directly. A second Start() over the same store plays the next launch of
 * the application. The clock is shared by the whole process and has to be reset after use.
 */
#include "data/TaskManager.h"

#include "data/ETaskCompletionCondition.h"
#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "data/PrefsWrapper.h"
#include "data/TaskClock.h"
#include "data/TaskTriggerHandles.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "match/props/GameProps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vorel::TaskSystem::EPlayerTaskState;
using Vorel::TaskSystem::ETaskType;
using Vorel::TaskSystem::PlayerTaskDataModel;
using Vorel::TaskSystem::TaskClock;
using Vorel::TaskSystem::TaskManager;
using TimePoint = TaskClock::TimePoint;

/// A local wall-clock time (the renewal rules work on local dates).
TimePoint Local(int year, int month, int day, int hour, int minute) {
  // The tm structure counts years from 1900 and months from 0, so 2 May 2024 is stored as year
  // 124, month 4, day 2. The braces zero the fields that are not set, such as the seconds.
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving applies. A fixed 0 would move
  // summer times by an hour in zones that have it, enough to push 23:59 into the next date.
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

// Goes through minutes so that half hours survive: 23.5 becomes 1410 minutes.
std::chrono::minutes Hours(double hours) { return std::chrono::minutes(static_cast<int>(hours * 60)); }

// Keeps rows in the order they were added, which the tests on ordering rely on. An unknown id
// gives a null pointer, the case a stored record without a table row runs into.
class FakeTable : public Vorel::TaskSystem::ITaskTableRead {
 public:
  const std::vector<std::shared_ptr<TaskConfigModel>>& ReadAllTaskTable() override { return rows; }
  std::shared_ptr<TaskConfigModel> GetTaskByID(int32_t id) override {
    for (const auto& row : rows) {
      if (row->id == id) return row;
    }
    return nullptr;
  }
  // The returned pointer is the stored row itself, so a test can still adjust its version or time
  // limit afterwards, as long as it does so before Start().
  std::shared_ptr<TaskConfigModel> Add(TaskConfigModel row) {
    rows.push_back(std::make_shared<TaskConfigModel>(std::move(row)));
    return rows.back();
  }
  std::vector<std::shared_ptr<TaskConfigModel>> rows;
};

// Hands the manager a reference to the test's own vector, so records added or replaced by the
// manager appear in it at once. Saves are only counted, and each payment is noted in order and
// reported as successful.
class FakeStore : public Vorel::TaskSystem::IPlayerTaskWriteRead {
 public:
  std::vector<std::shared_ptr<PlayerTaskDataModel>>& GetPlayerTask() override { return tasks; }
  void SavePlayerTask() override { ++saves; }
  bool GiveTaskReward(int32_t propId, int32_t count) override {
    paid.emplace_back(propId, count);
    return true;
  }
  std::vector<std::shared_ptr<PlayerTaskDataModel>> tasks;
  int saves = 0;
  std::vector<std::pair<int32_t, int32_t>> paid;
};

/// A task table and a player's records; each Start() is one start of the application at the
/// clock's time, with a task system of its own over the same records.
class Tasks : public ::testing::Test {
 protected:
  // Without this the fixed time would carry over into whatever test runs next in the same process.
  void TearDown() override { TaskClock::Reset(); }

  // The clock and the bindings come before Init(), which reads the table and records and judges
  // them by the current time. Assigning the new manager destroys the previous one, so a reference
  // returned by an earlier Start() must not be used any more.
  TaskManager& Start(TimePoint now) {
    TaskClock::Set(now);
    manager = std::make_unique<TaskManager>();
    manager->BindInterface(&table, &store);
    manager->Init();
    Task::AddTaskTriggerHandles(*manager);
    return *manager;
  }

  // Returns the record itself, so state and progress changed later are visible through it. The
  // result is null for a task that was never handed out.
  std::shared_ptr<PlayerTaskDataModel> Record(int32_t taskID) const {
    for (const auto& record : store.tasks) {
      if (record->taskID == taskID) return record;
    }
    return nullptr;
  }

  // Builds the condition mask from the keys of the targets, so the two cannot disagree: targets
  // for GameNum (4) and UseProp (16) give 20. The time limit keeps its default, so tests of
  // time-limited tasks set it themselves.
  static TaskConfigModel Counting(int32_t id, ETaskType type, std::map<int32_t, int32_t> counts,
                                  std::map<int32_t, std::vector<int32_t>> pars = {}) {
    int32_t condition = 0;
    for (const auto& count : counts) condition |= count.first;
    TaskConfigModel row;
    row.id = id;
    row.version = 1;
    row.taskType = type;
    row.reward = {{1, 2}};
    row.completionCondition = condition;
    row.conditionCounts = std::move(counts);
    row.conditionPars = std::move(pars);
    return row;
  }

  // A record as an earlier launch would have left it. Its version 1 matches the rows from
  // Counting, so a row raised to version 2 counts as newer.
  static std::shared_ptr<PlayerTaskDataModel> Held(int32_t taskID, TimePoint received,
                                                   std::map<int32_t, int32_t> progress, EPlayerTaskState state) {
    auto record = std::make_shared<PlayerTaskDataModel>();
    record->taskID = taskID;
    record->taskVersion = 1;
    record->recieveTaskTime = received;
    record->conditionProgress = std::move(progress);
    record->state = state;
    return record;
  }

  FakeTable table;
  FakeStore store;
  std::unique_ptr<TaskManager> manager;
  // Noon keeps small shifts in either direction on the same date.
  const TimePoint today = Local(2024, 5, 2, 12, 0);
};

TEST_F(Tasks, ADailyTaskIsRenewedOnTheFirstStartOfALaterDateOnly) {
  struct Case {
    const char* what;
    TimePoint received;
    TimePoint start;
    bool renewed;
  };
  // The calendar date decides, not the time elapsed: two minutes across midnight renew the task,
  // while almost 24 hours within one date do not. The last case differs in the year alone, which a
  // comparison of day and month would miss.
  const std::vector<Case> cases = {
      {"yesterday 23:59, started 00:01", Local(2024, 5, 1, 23, 59), Local(2024, 5, 2, 0, 1), true},
      {"today 00:01, started 23:59", Local(2024, 5, 2, 0, 1), Local(2024, 5, 2, 23, 59), false},
      {"the same date a year earlier", Local(2023, 1, 15, 12, 0), Local(2024, 1, 15, 12, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table.rows.clear();
    store.tasks.clear();
    auto row = table.Add(Counting(101, ETaskType::DailyTask, {{Task::GameNum, 3}}));
    row->version = 5;  // a daily task's version plays no part
    auto held = Held(101, c.received, {{Task::GameNum, 3}}, EPlayerTaskState::Done);
    store.tasks = {held};

    Start(c.start);

    ASSERT_EQ(store.tasks.size(), 1u);
    const auto now = Record(101);
    if (c.renewed) {
      // Renewal puts a new object in the store instead of resetting the old one, so code still
      // holding the earlier pointer sees the old progress.
      EXPECT_NE(now, held);
      EXPECT_EQ(now->state, EPlayerTaskState::Undone) << "even a Done task not collected starts over";
      EXPECT_EQ(now->conditionProgress, (std::map<int32_t, int32_t>{{Task::GameNum, 0}}));
      EXPECT_EQ(now->recieveTaskTime, c.start);
      EXPECT_EQ(now->taskVersion, 5);
    } else {
      // The row's version is 5 and the record's is 1, yet the record stays: for a daily task a
      // version difference alone triggers nothing.
      EXPECT_EQ(now, held);
      EXPECT_EQ(now->conditionProgress.at(Task::GameNum), 3);
    }
  }
}

TEST_F(Tasks, ATimeLimitedTaskExpiresAfterItsHoursAndIsReplacedByANewerVersion) {
  struct Case {
    const char* what;
    double hoursAgo;
    EPlayerTaskState held;
    int32_t tableVersion;
    EPlayerTaskState after;
    bool replaced;
  };
  // With a limit of 24 hours, expiry puts the record in the Collect state, the same one a paid
  // reward leads to, and keeps its progress of 4. A newer table version outranks both expiry and
  // progress: the record is replaced and starts again from 0.
  const std::vector<Case> cases = {
      {"23.5 h of 24: stays", 23.5, EPlayerTaskState::Undone, 1, EPlayerTaskState::Undone, false},
      {"24.5 h of 24: expires", 24.5, EPlayerTaskState::Undone, 1, EPlayerTaskState::Collect, false},
      {"a Done task expires too", 24.5, EPlayerTaskState::Done, 1, EPlayerTaskState::Collect, false},
      {"a newer version replaces an expired record", 30, EPlayerTaskState::Collect, 2, EPlayerTaskState::Undone,
       true},
      {"a newer version replaces a running record", 1, EPlayerTaskState::Undone, 2, EPlayerTaskState::Undone, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    table.rows.clear();
    auto row = table.Add(Counting(301, ETaskType::TimeLimited, {{Task::GameNum, 10}}));
    row->timeLimited = 24;
    row->version = c.tableVersion;
    auto held = Held(301, today - Hours(c.hoursAgo), {{Task::GameNum, 4}}, c.held);
    store.tasks = {held};

    auto& tasks = Start(today);

    ASSERT_EQ(store.tasks.size(), 1u);
    const auto now = Record(301);
    EXPECT_EQ(now != held, c.replaced);
    EXPECT_EQ(now->state, c.after);
    EXPECT_EQ(now->conditionProgress.at(Task::GameNum), c.replaced ? 0 : 4);
    // An expired record remains in the store, as the size check above shows, but no longer appears
    // in the task list.
    EXPECT_EQ(tasks.GetTaskList().size(), c.after == EPlayerTaskState::Collect ? 0u : 1u);
  }
}

TEST_F(Tasks, CumulativeAndStoryTasksAreHandedOutOnceInRuleOrder) {
  // The rows are added in roughly the reverse of the expected order, so 101, 201, 302, 401 can
  // only come from the order of the rules. Task 402 follows 401 and is not handed out with it.
  table.Add(Counting(401, ETaskType::Story, {{Task::GameNum, 1}}));
  table.rows.back()->nextId = 402;
  table.Add(Counting(402, ETaskType::Story, {{Task::PocketNum, 5}}));
  table.rows.back()->lastId = 401;
  table.Add(Counting(302, ETaskType::TimeLimited, {{Task::GameNum, 1}}));
  table.rows.back()->timeLimited = 48;
  table.Add(Counting(201, ETaskType::Cumulative, {{Task::PocketNum, 100}}));
  table.Add(Counting(101, ETaskType::DailyTask, {{Task::Online, 1}}));

  Start(today);
  std::vector<int32_t> ids;
  for (const auto& record : store.tasks) ids.push_back(record->taskID);
  EXPECT_EQ(ids, (std::vector<int32_t>{101, 201, 302, 401})) << "daily, cumulative, time-limited, story";

  // Collected records stay stored and keep their tasks from being handed out again.
  Record(201)->state = EPlayerTaskState::Collect;
  Record(401)->state = EPlayerTaskState::Collect;
  // Three days later the daily record is out of date: the old one is removed and its replacement
  // goes to the end of the store. Task 302 passes its 48 hours and expires. Task 402 is still not
  // handed out, although 401 was set to Collect by hand: a start alone does not pass the story on.
  Start(today + std::chrono::hours(24 * 3));
  ids.clear();
  for (const auto& record : store.tasks) ids.push_back(record->taskID);
  EXPECT_EQ(ids, (std::vector<int32_t>{201, 302, 401, 101})) << "only the daily task is new";
  EXPECT_EQ(Record(302)->state, EPlayerTaskState::Collect) << "72 h after it was received";
  EXPECT_EQ(manager->GetTaskList(), (TaskManager::TaskList{Record(101)}));
}

TEST_F(Tasks, EachHandlerAdvancesItsConditionByTheReportedValue) {
  // Each task has a single condition and a target of 99, far above what the cases add up to, so no
  // task completes and stops counting midway. Tasks 16 and 17 differ only in the list of props
  // they accept.
  table.Add(Counting(1, ETaskType::Cumulative, {{Task::Online, 99}}));
  table.Add(Counting(2, ETaskType::Cumulative, {{Task::PocketNum, 99}}));
  table.Add(Counting(4, ETaskType::Cumulative, {{Task::GameNum, 99}}));
  table.Add(Counting(8, ETaskType::Cumulative, {{Task::ContinuousPocket, 99}}, {{Task::ContinuousPocket, {5}}}));
  table.Add(Counting(16, ETaskType::Cumulative, {{Task::UseProp, 99}}));
  table.Add(Counting(17, ETaskType::Cumulative, {{Task::UseProp, 99}}, {{Task::UseProp, {1}}}));
  table.Add(Counting(32, ETaskType::Cumulative, {{Task::Mvp, 99}}));
  struct Case {
    const char* what;
    int32_t condition;
    std::any value;
    std::map<int32_t, int32_t> steps;  // task id -> progress added
  };
  // The value means something different to each handler: an amount to add, a streak to compare
  // with the threshold, or a prop id to look up. A streak of 5 therefore adds 1, not 5. Values of
  // the wrong type and negative amounts leave progress unchanged without an error.
  const std::vector<Case> cases = {
      {"online", Task::Online, {}, {{1, 1}}},
      {"7 pocketed", Task::PocketNum, 7, {{2, 7}}},
      {"not a whole number", Task::PocketNum, 2.5, {}},
      {"text", Task::PocketNum, std::string("7"), {}},
      {"a negative count", Task::PocketNum, -3, {}},
      {"a game", Task::GameNum, {}, {{4, 1}}},
      {"4 in a game, threshold 5", Task::ContinuousPocket, 4, {}},
      {"5 in a game, threshold 5", Task::ContinuousPocket, 5, {{8, 1}}},
      {"prop 1: every task counts it", Task::UseProp, 1, {{16, 1}, {17, 1}}},
      {"prop 2: not the listed prop", Task::UseProp, 2, {{16, 1}}},
      {"mvp", Task::Mvp, {}, {{32, 1}}},
  };
  auto& tasks = Start(today);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int32_t, int32_t> before;
    // Reading the first entry is enough because each of these records tracks exactly one
    // condition.
    for (const auto& record : store.tasks) before[record->taskID] = record->conditionProgress.begin()->second;
    const int saves = store.saves;

    tasks.Trigger(c.condition, c.value);

    std::map<int32_t, int32_t> steps;
    for (const auto& record : store.tasks) {
      const int32_t step = record->conditionProgress.begin()->second - before[record->taskID];
      if (step != 0) steps[record->taskID] = step;
    }
    EXPECT_EQ(steps, c.steps);
    // The save happens once per report, however many tasks moved, and also when none did.
    EXPECT_EQ(store.saves, saves + 1) << "every report is saved";
  }
}

TEST_F(Tasks, ATaskIsDoneWhenEveryConditionReachesItsTargetAndThenStopsCounting) {
  table.Add(Counting(103, ETaskType::DailyTask, {{Task::PocketNum, 10}}));
  table.Add(Counting(303, ETaskType::DailyTask, {{Task::PocketNum, 12}, {Task::GameNum, 4}}));
  auto& tasks = Start(today);
  std::vector<int32_t> completed;
  auto listening = tasks.OnCompletionTask.Connect([&](const auto& task) { completed.push_back(task->taskID); });

  // The balls are reported before the game itself, so the last condition of task 303 is met by the
  // second trigger of the fourth game.
  const auto game = [&](int pocketed) {
    tasks.Trigger(Task::PocketNum, pocketed);
    tasks.Trigger(Task::GameNum);
  };
  game(4);
  game(5);
  EXPECT_EQ(Record(103)->state, EPlayerTaskState::Undone) << "9 of 10";
  // Progress for task 103 runs 4, 9, 12. The sum may pass the target of 10 and is kept as it is,
  // not cut down to it.
  game(3);
  EXPECT_EQ(Record(103)->state, EPlayerTaskState::Done) << "12 of 10";
  EXPECT_EQ(Record(303)->state, EPlayerTaskState::Undone) << "12 of 12 balls but 3 of 4 games";
  game(6);
  EXPECT_EQ(Record(103)->conditionProgress.at(Task::PocketNum), 12) << "a Done task no longer counts";
  EXPECT_EQ(Record(303)->state, EPlayerTaskState::Done) << "the last condition reached";
  // Each task is announced once, at the moment it completes: 103 during the third game and 303
  // during the fourth, with nothing repeated by later reports.
  EXPECT_EQ(completed, (std::vector<int32_t>{103, 303}));
  EXPECT_EQ(tasks.GetCompletionTaskList(), (TaskManager::TaskList{Record(103), Record(303)}));
}

TEST_F(Tasks, HandlersAreGivenTheListedTasksOfTheirBitAndASecondHandlerIsRefused) {
  table.Add(Counting(201, ETaskType::Cumulative, {{Task::PocketNum, 100}}));
  table.Add(Counting(303, ETaskType::Cumulative, {{Task::PocketNum, 30}, {Task::GameNum, 8}}));
  table.Add(Counting(202, ETaskType::Cumulative, {{Task::GameNum, 50}}));
  // Only the first two tasks have records beforehand. Task 202 is handed out by the start and so
  // lands behind 303 in the handler's list further down.
  store.tasks = {PlayerTaskDataModel::Generate(*table.rows[0]), PlayerTaskDataModel::Generate(*table.rows[1])};
  store.tasks[0]->state = EPlayerTaskState::Collect;
  TestSupport::LogCapture log;

  auto& tasks = Start(today);

  // A handler holds the very records it advances, and a task with two conditions sits in the lists
  // of both handlers.
  EXPECT_EQ(tasks.triggerHandleDic.at(Task::PocketNum)->tasks, (TaskManager::TaskList{Record(303)}))
      << "collected tasks are not advanced";
  EXPECT_EQ(tasks.triggerHandleDic.at(Task::GameNum)->tasks, (TaskManager::TaskList{Record(303), Record(202)}));
  EXPECT_TRUE(tasks.triggerHandleDic.at(Task::Mvp)->tasks.empty());

  const auto first = tasks.triggerHandleDic.at(Task::GameNum);
  // The second handler for a bit is turned down with a log line and the first stays in place,
  // together with the tasks it was given.
  tasks.AddTrigger(Task::GameNum, std::make_shared<Task::TaskHandleForGameNum>());
  EXPECT_TRUE(log.Contains("已经增加类型为4的触发处理器！"));
  EXPECT_EQ(tasks.triggerHandleDic.at(Task::GameNum), first);
}

TEST_F(Tasks, CollectingPaysTheRewardOnceAndDropsTheTaskFromTheList) {
  table.Add(Counting(203, ETaskType::Cumulative, {{Task::Mvp, 1}}));
  table.rows.back()->reward = {{5, 1}, {6, 2}};
  table.Add(Counting(204, ETaskType::Cumulative, {{Task::Online, 7}}));
  auto& tasks = Start(today);
  const auto open = Record(204);
  const int saves = store.saves;

  // Refusals must have no side effects: the state stays as it was and nothing is saved.
  EXPECT_FALSE(tasks.ReceiveReward(open)) << "not Done";
  EXPECT_FALSE(tasks.ReceiveReward(nullptr));
  EXPECT_EQ(open->state, EPlayerTaskState::Undone);
  EXPECT_EQ(store.saves, saves);

  tasks.Trigger(Task::Mvp);
  const auto done = Record(203);
  ASSERT_EQ(done->state, EPlayerTaskState::Done);
  // Paying moves the record from Done to Collect, and that state is what makes the second attempt
  // below fail. Both reward entries are paid in the order of the table.
  EXPECT_TRUE(tasks.ReceiveReward(done));
  EXPECT_EQ(done->state, EPlayerTaskState::Collect);
  EXPECT_EQ(tasks.GetTaskList(), (TaskManager::TaskList{open}));
  EXPECT_EQ(store.paid, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {6, 2}}));
  EXPECT_FALSE(tasks.ReceiveReward(done)) << "collected already";
  EXPECT_EQ(store.paid.size(), 2u) << "paid once";
}

TEST_F(Tasks, TableFaultsAreLoggedAndLeaveAUsableList) {
  table.Add(Counting(1, ETaskType::Cumulative, {{Task::GameNum, 2}}));
  // The mask becomes 4 | 64 = 68, but only bit 4 has a target. The unknown bit must be logged and
  // left out of the completion check, or the task could never be finished.
  auto unknownBit = table.Add(Counting(2, ETaskType::Cumulative, {{Task::GameNum, 1}}));
  unknownBit->completionCondition |= 64;
  table.Add(Counting(3, ETaskType::Cumulative, {{Task::ContinuousPocket, 1}}));  // no threshold
  auto lost = Held(999, today, {}, EPlayerTaskState::Undone);
  store.tasks = {lost};
  TestSupport::LogCapture log;

  // This manager has neither a table nor a store, so a report that arrives too early must be
  // dropped before either is touched.
  TaskManager unstarted;
  unstarted.Trigger(Task::GameNum);  // before the start-up: dropped, nothing to save to
  EXPECT_TRUE(log.Contains("task trigger 4 has no handler"));
  EXPECT_TRUE(unstarted.GetTaskList().empty());

  auto& tasks = Start(today);
  EXPECT_TRUE(log.Contains("task 2: unknown condition bits 64"));
  EXPECT_TRUE(log.Contains("task 3: continuous pocket without a threshold"));
  EXPECT_TRUE(log.Contains("task record 999 has no row in the task table"));
  EXPECT_EQ(tasks.GetTaskList(), (TaskManager::TaskList{Record(1), Record(2), Record(3)}));

  tasks.Trigger(Task::GameNum);
  // 15 in a row would satisfy any ordinary threshold, but without one the handler cannot judge the
  // streak and adds nothing.
  tasks.Trigger(Task::ContinuousPocket, 15);
  EXPECT_EQ(Record(2)->state, EPlayerTaskState::Done) << "its known condition still counts";
  EXPECT_EQ(Record(3)->conditionProgress.at(Task::ContinuousPocket), 0);
  EXPECT_EQ(store.tasks.front(), lost) << "kept in the record, only not listed";
}

/// The shipped table over the real player store, as the start-up wires them.
TEST(TaskSystemOverThePlayerRecord, ProgressAndRewardsReachTheStoredRecord) {
  // Declared before the runtime and so destroyed after it: the folder object outlives everything
  // that uses its path.
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  PrefsWrapper::BindService();
  TaskClock::Set(Local(2024, 5, 2, 12, 0));
  auto* tasks = TaskManager::Ins();
  // The same order as in Start(): clock, bindings, Init, handlers. Only then is there a handler to
  // take the Online report that completes task 101.
  tasks->BindInterface(GameModelManager::GetInstance(), GameDataManager::GetInstance());
  tasks->Init();
  Task::AddTaskTriggerHandles(*tasks);
  tasks->Trigger(Task::Online);

  // Daily check-in (101) is done by the start itself; Guided Shots (205) counts prop 1 only.
  const auto stored = [&] {
    // Parses the saved text anew on each call, so the checks see what was really written and not
    // the objects in memory. The lambda returns by value, which copies the array out of the parsed
    // document before that temporary is destroyed.
    return nlohmann::json::parse(runtime.Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY))["tasks"];
  };
  const auto storedTask = [&](int32_t id) {
    for (const auto& task : stored()) {
      if (task["taskID"] == id) return task;
    }
    // A task that is not stored gives a JSON null, and the lookups below then fail their
    // comparison.
    return nlohmann::json();
  };
  EXPECT_EQ(storedTask(101)["state"], 1);
  ReportPropUseToTasks(1);
  // Two uses are reported but only one is of prop 1, so task 205 stands at 1 while task 104, which
  // counts both, stands at 2. The key "16" is the UseProp bit as text, since JSON object keys are
  // strings.
  ReportPropUseToTasks(2);
  EXPECT_EQ(storedTask(205)["conditionProgress"]["16"], 1);
  EXPECT_EQ(storedTask(104)["conditionProgress"]["16"], 2);

  // The stock is compared with its value before the reward, so the check does not depend on how
  // many props a new player starts with.
  const int32_t heldBefore = GameDataManager::GetPlayerData()->props.at(1);
  const auto checkIn = tasks->GetCompletionTaskList().front();
  ASSERT_EQ(checkIn->taskID, 101);
  EXPECT_TRUE(tasks->ReceiveReward(checkIn));
  EXPECT_EQ(GameDataManager::GetPlayerData()->props.at(1), heldBefore + 1);
  // The stored state goes from 1 for Done to 2 for Collect, so the collection has reached the
  // saved text as well.
  EXPECT_EQ(storedTask(101)["state"], 2);
  // This test runs without the fixture, so it has to release the clock itself.
  TaskClock::Reset();
}

}  // namespace
