/*
 * Renews the player's task records against the task table and moves them from Undone through Done
 * to Collect. BindInterface must come first, then Init, then AddTrigger, because a handler is
 * given the record objects listed at the moment it is added, and Init may replace them. Trigger
 * hands an event to the handler of its condition, CompletionTask marks a record done and announces
 * it, and ReceiveReward pays it out. The records stay in the list behind IPlayerTaskWriteRead,
 * where they are changed in place and then saved.
 */
#include "data/TaskManager.h"

#include "data/ETaskCompletionCondition.h"
#include "data/TaskClock.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

namespace Vorel::TaskSystem {

namespace {

// Adding bits the mask already has changes nothing: 6 | 2 is still 6, while 6 | 1 is 7. A bit of 0
// is contained in every mask.
bool Contains(int32_t mask, int32_t bit) { return (mask | bit) == mask; }

bool IsSingleKnownBit(int32_t value) {
  // value & (value - 1) clears the lowest set bit, so 4 leaves 0 but 6 leaves 4. The test for
  // above 0 comes first because 0 would pass both of the others.
  return value > 0 && (value & (value - 1)) == 0 && Contains(Task::kAllTaskCompletionConditions, value);
}

}  // namespace

void TaskManager::BindInterface(ITaskTableRead* reader, IPlayerTaskWriteRead* playerWR) {
  _taskReader = reader;
  _playerTaskWR = playerWR;
}

TaskManager::TaskList* TaskManager::Records() const {
  return _playerTaskWR ? &_playerTaskWR->GetPlayerTask() : nullptr;
}

std::shared_ptr<TaskConfigModel> TaskManager::GetTaskRow(int32_t id) const {
  return _taskReader ? _taskReader->GetTaskByID(id) : nullptr;
}

// Needs a bound player store, since the list is dereferenced unchecked; Init makes sure of that
// before the renewal steps run.
std::shared_ptr<PlayerTaskDataModel> TaskManager::FindRecord(int32_t taskID) const {
  for (const auto& record : *Records()) {
    if (record && record->taskID == taskID) return record;
  }
  return nullptr;
}

void TaskManager::ReplaceRecord(const TaskConfigModel& row) {
  auto& records = *Records();
  // Also removes null entries and duplicates of this task. The new record goes to the end of the
  // list with its progress at 0, and anyone holding the old record then has one that is no longer
  // in the list.
  std::erase_if(records, [&](const auto& record) { return !record || record->taskID == row.id; });
  records.push_back(PlayerTaskDataModel::Generate(row));
}

void TaskManager::Init() {
  if (!_taskReader || !_playerTaskWR) {
    Engine::Log().error("TaskManager::Init before BindInterface: no tasks renewed");
    return;
  }
  // Only logs: rows with warnings still go through the steps below.
  CheckTable(_taskReader->ReadAllTaskTable());
  InitDaily(_taskReader->ReadAllTaskTable());
  InitCumulative(_taskReader->ReadAllTaskTable());
  InitTimeLimited(_taskReader->ReadAllTaskTable());
  InitStory(_taskReader->ReadAllTaskTable());
  // Such records stay stored and are only left out by GetTaskList, so they show again if the table
  // regains the row.
  for (const auto& record : *Records()) {
    if (!GetTaskRow(record->taskID)) {
      Engine::Log().warn("task record {} has no row in the task table: not listed", record->taskID);
    }
  }
  _playerTaskWR->SavePlayerTask();
}

void TaskManager::CheckTable(const Rows& rows) const {
  for (const auto& row : rows) {
    const int32_t type = static_cast<int32_t>(row->taskType);
    if (type < 0 || type > 3) {
      Engine::Log().warn("task {}: unknown task type {}: never handed out", row->id, type);
    }
    if (const int32_t unknown = row->completionCondition & ~Task::kAllTaskCompletionConditions; unknown != 0) {
      Engine::Log().warn("task {}: unknown condition bits {}: nothing reports them", row->id, unknown);
    }
    // Doubles the bit from 1 up to and including Mvp, testing one condition at a time.
    for (int32_t bit = 1; bit <= Task::Mvp; bit <<= 1) {
      if (Contains(row->completionCondition, bit) && !row->conditionCounts.contains(bit)) {
        Engine::Log().warn("task {}: condition {} has no target: not counted", row->id, bit);
      }
    }
    for (const auto& [condition, target] : row->conditionCounts) {
      // A key must be one single bit and also belong to the row's own conditions. A key of 3 joins
      // bits 1 and 2 and fails the first test.
      if (!IsSingleKnownBit(condition) || !Contains(row->completionCondition, condition)) {
        Engine::Log().warn("task {}: target {} for condition {}, which no handler advances: it cannot complete",
                           row->id, target, condition);
      }
    }
    if (Contains(row->completionCondition, Task::ContinuousPocket)) {
      const auto pars = row->conditionPars.find(Task::ContinuousPocket);
      if (pars == row->conditionPars.end() || pars->second.empty()) {
        Engine::Log().warn("task {}: continuous pocket without a threshold: counts no game", row->id);
      }
    }
    if (row->taskType == ETaskType::TimeLimited && row->timeLimited < 0) {
      Engine::Log().warn("task {}: time-limited without a lifetime: it does not expire", row->id);
    }
  }
}

void TaskManager::InitDaily(const Rows& rows) {
  const auto now = TaskClock::Now();
  for (const auto& row : rows) {
    if (row->taskType != ETaskType::DailyTask) continue;
    const auto record = FindRecord(row->id);
    // The state plays no part: a task collected today stays collected until the local date
    // changes.
    if (record && TaskClock::SameLocalDate(record->recieveTaskTime, now)) continue;
    ReplaceRecord(*row);
  }
}

void TaskManager::InitCumulative(const Rows& rows) {
  for (const auto& row : rows) {
    if (row->taskType != ETaskType::Cumulative) continue;
    // A collected record counts as well, so collected records have to stay in the list, or the
    // task would be handed out again.
    if (!FindRecord(row->id)) Records()->push_back(PlayerTaskDataModel::Generate(*row));
  }
}

void TaskManager::InitTimeLimited(const Rows& rows) {
  using Hours = std::chrono::duration<double, std::ratio<3600>>;
  const auto now = TaskClock::Now();
  for (const auto& row : rows) {
    if (row->taskType != ETaskType::TimeLimited) continue;
    const auto record = FindRecord(row->id);
    // The version is compared before the lifetime and whatever the state, so raising a row from 1
    // to 2 hands out even a collected or expired task afresh.
    if (!record || record->taskVersion < row->version) {
      ReplaceRecord(*row);
      continue;
    }
    const bool hasLifetime = row->timeLimited >= 0;
    // With a limit of 24, a task is still open at exactly 24 hours and expires at 24.5. A Done
    // task whose reward was not collected expires too. An expired record stays in the list, which
    // keeps the task from being handed out again under the same version.
    if (record->state != EPlayerTaskState::Collect && hasLifetime &&
        Hours(now - record->recieveTaskTime).count() > row->timeLimited) {
      record->state = EPlayerTaskState::Collect;
    }
  }
}

void TaskManager::InitStory(const Rows& rows) {
  for (const auto& record : *Records()) {
    const auto row = GetTaskRow(record->taskID);
    // One story record in any state is enough, so a chain already begun or collected is not
    // restarted.
    if (row && row->taskType == ETaskType::Story) return;
  }
  const auto first = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
    return row->taskType == ETaskType::Story && row->lastId == -1;
  });
  if (first != rows.end()) Records()->push_back(PlayerTaskDataModel::Generate(**first));
}

void TaskManager::AddTrigger(int32_t t, std::shared_ptr<BaseTaskTriggerHandle> handler) {
  if (!handler) {
    Engine::Log().warn("no trigger handler given for condition {}", t);
    return;
  }
  // The first handler of a condition stays. A refused one is turned away before it is given a
  // manager or tasks.
  if (triggerHandleDic.contains(t)) {
    Engine::Log().warn("已经增加类型为{}的触发处理器！", t);
    return;
  }
  handler->_manager = this;
  for (const auto& task : GetTaskList()) {
    // The row cannot be null here, as GetTaskList drops records without one. Done tasks are passed
    // on too, since only Collect is filtered out.
    if (Contains(GetTaskRow(task->taskID)->completionCondition, t)) handler->AddTaskDataModel(task);
  }
  triggerHandleDic.emplace(t, std::move(handler));
}

void TaskManager::Trigger(int32_t t, const std::any& o) {
  const auto handler = triggerHandleDic.find(t);
  if (handler == triggerHandleDic.end()) {
    Engine::Log().warn("task trigger {} has no handler (task system not started): dropped", t);
    return;
  }
  handler->second->Handle(o);
  // Saved after the handler returns, so progress it made in the records is stored even when no
  // task was completed.
  if (_playerTaskWR) _playerTaskWR->SavePlayerTask();
}

void TaskManager::CompletionTask(const std::shared_ptr<PlayerTaskDataModel>& model) {
  // State and save come before the signal, so a listener already finds the task in
  // GetCompletionTaskList and can call ReceiveReward at once.
  model->state = EPlayerTaskState::Done;
  if (_playerTaskWR) _playerTaskWR->SavePlayerTask();
  Engine::Log().info("task {} done", model->taskID);
  OnCompletionTask.Emit(model);
}

TaskManager::TaskList TaskManager::GetTaskList() const {
  TaskList listed;
  if (!Records()) return listed;
  for (const auto& record : *Records()) {
    if (record->state != EPlayerTaskState::Collect && GetTaskRow(record->taskID)) listed.push_back(record);
  }
  return listed;
}

TaskManager::TaskList TaskManager::GetCompletionTaskList() const {
  TaskList done;
  for (const auto& record : GetTaskList()) {
    if (record->state == EPlayerTaskState::Done) done.push_back(record);
  }
  return done;
}

bool TaskManager::ReceiveReward(const std::shared_ptr<PlayerTaskDataModel>& model) {
  const auto done = GetCompletionTaskList();
  // Compares pointers, so the caller must pass the listed object itself, not a copy with the same
  // id. Being in this list also proves that a player store is bound.
  if (!model || std::find(done.begin(), done.end(), model) == done.end()) return false;
  // Set before anything is given, so a second call, even one made while the rewards are being
  // handed out, finds the task no longer Done and returns false. If one prop is refused, the
  // remaining ones are still given and the task stays collected.
  model->state = EPlayerTaskState::Collect;
  for (const auto& [propId, count] : GetTaskRow(model->taskID)->reward) {
    if (!_playerTaskWR->GiveTaskReward(propId, count)) {
      Engine::Log().warn("task {}: reward of {} × prop {} refused by the player store", model->taskID, count, propId);
    }
  }
  _playerTaskWR->SavePlayerTask();
  return true;
}

}  // namespace Vorel::TaskSystem
