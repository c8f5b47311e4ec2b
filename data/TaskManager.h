#pragma once

#include "data/BaseTaskTriggerHandle.h"
#include "data/IPlayerTaskWriteRead.h"
#include "data/PlayerTaskDataModel.h"
#include "data/TaskConfigModel.h"
#include "engine/core/Signal.h"
#include "framework/singleton/ClassSingleton.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vorel::TaskSystem {

/// The player's missions: renews the task records from the task table at start, advances them
/// through one trigger handler per condition bit, and marks them done and collected. It knows
/// the table and the player's records only through the two reader interfaces.
///
/// Game code reports a fact with `TaskManager::Ins()->Trigger(Task::PocketNum, balls)`; before
/// the start-up has registered the handlers a report is logged and dropped.
class TaskManager : public ClassSingleton<TaskManager> {
 public:
  using TaskList = std::vector<std::shared_ptr<PlayerTaskDataModel>>;

  /// The game's instance (tests make their own).
  static TaskManager* Ins() { return GetInstance(); }

  /// One handler per condition bit.
  std::map<int32_t, std::shared_ptr<BaseTaskTriggerHandle>> triggerHandleDic;
  /// Raised with a task that has just become Done.
  Engine::Signal<std::shared_ptr<PlayerTaskDataModel>> OnCompletionTask;

  /// Not owned: both outlive the task system (the start-up passes the game's singletons).
  void BindInterface(ITaskTableRead* reader, IPlayerTaskWriteRead* playerWR);
  /// Renews the player's records from the table: daily, cumulative, time-limited, story.
  void Init();
  /// Registers the handler of bit `t` and gives it every listed task that counts `t`; a second
  /// handler for the same bit is refused and logged.
  void AddTrigger(int32_t t, std::shared_ptr<BaseTaskTriggerHandle> handler);
  /// Reports fact `t` with value `o` to its handler, then saves the records.
  void Trigger(int32_t t, const std::any& o = {});
  /// Marks the task Done, saves, and raises OnCompletionTask.
  void CompletionTask(const std::shared_ptr<PlayerTaskDataModel>& model);

  /// The records not yet collected (nor expired), in stored order. Records whose row the
  /// table no longer has are left out: there is nothing to show or count for them.
  TaskList GetTaskList() const;
  /// Those of GetTaskList() that are Done.
  TaskList GetCompletionTaskList() const;
  /// Collects a Done task: pays its row's reward to the player, marks it Collect and saves.
  /// False, with nothing changed, for a task that is not Done.
  bool ReceiveReward(const std::shared_ptr<PlayerTaskDataModel>& model);

  /// The table row of task `id`, or null.
  std::shared_ptr<TaskConfigModel> GetTaskRow(int32_t id) const;

 private:
  using Rows = std::vector<std::shared_ptr<TaskConfigModel>>;

  TaskList* Records() const;
  std::shared_ptr<PlayerTaskDataModel> FindRecord(int32_t taskID) const;
  void ReplaceRecord(const TaskConfigModel& row);
  void CheckTable(const Rows& rows) const;
  void InitDaily(const Rows& rows);
  void InitCumulative(const Rows& rows);
  void InitTimeLimited(const Rows& rows);
  void InitStory(const Rows& rows);

  ITaskTableRead* _taskReader = nullptr;
  IPlayerTaskWriteRead* _playerTaskWR = nullptr;
};

}  // namespace Vorel::TaskSystem
