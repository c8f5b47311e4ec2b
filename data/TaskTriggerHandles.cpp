/*
 * Turns a reported fact into progress on one task. Each HandleTask works out how much the fact
 * counts, passes that amount with its own condition bit to the inherited Advance, and returns
 * Advance's result. Two handlers first consult the task's table row and return false when the row
 * is gone or the fact does not qualify. AddTaskTriggerHandles pairs each bit with its handler, and
 * a handler must be registered under the same bit it passes to Advance.
 */
#include "data/TaskTriggerHandles.h"

#include "data/ETaskCompletionCondition.h"
#include "data/TaskConfigModel.h"
#include "data/TaskManager.h"

#include <algorithm>
#include <vector>

namespace Task {

namespace {

/// The row's parameters for `condition`; empty when it lists none.
const std::vector<int32_t>& Pars(const TaskConfigModel& row, int32_t condition) {
  // Static because a reference is returned: a local vector would be gone before the caller reads
  // it. A found list lives inside the row, so callers hold the row in a local while using it.
  static const std::vector<int32_t> none;
  const auto found = row.conditionPars.find(condition);
  return found == row.conditionPars.end() ? none : found->second;
}

}  // namespace

bool TaskHandleForOnline::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& /*o*/) {
  return Advance(task, Online, 1);
}

bool TaskHandleForPocketNum::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) {
  return Advance(task, PocketNum, std::max(0, Vorel::TaskSystem::WholeNumber(o)));
}

bool TaskHandleForGameNum::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& /*o*/) {
  return Advance(task, GameNum, 1);
}

bool TaskHandleForContinuousPocket::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task,
                                               const std::any& o) {
  const auto row = Row(*task);
  if (!row) return false;
  const auto& threshold = Pars(*row, ContinuousPocket);
  // The empty test must come first, since front() on an empty vector is undefined. With a
  // threshold of 3, a report of 3 adds one and a report of 2 adds nothing.
  if (threshold.empty() || Vorel::TaskSystem::WholeNumber(o) < threshold.front()) return false;
  return Advance(task, ContinuousPocket, 1);
}

bool TaskHandleForUseProp::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) {
  const auto row = Row(*task);
  if (!row) return false;
  const auto& props = Pars(*row, UseProp);
  // With ids {5, 7} listed, a report of 7 adds one and 6 returns false; an empty list skips the
  // search.
  if (!props.empty() && std::find(props.begin(), props.end(), Vorel::TaskSystem::WholeNumber(o)) == props.end()) {
    return false;
  }
  return Advance(task, UseProp, 1);
}

bool TaskHandleForMvp::HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& /*o*/) {
  return Advance(task, Mvp, 1);
}

void AddTaskTriggerHandles(Vorel::TaskSystem::TaskManager& manager) {
  manager.AddTrigger(Online, std::make_shared<TaskHandleForOnline>());
  manager.AddTrigger(PocketNum, std::make_shared<TaskHandleForPocketNum>());
  manager.AddTrigger(GameNum, std::make_shared<TaskHandleForGameNum>());
  manager.AddTrigger(ContinuousPocket, std::make_shared<TaskHandleForContinuousPocket>());
  manager.AddTrigger(UseProp, std::make_shared<TaskHandleForUseProp>());
  manager.AddTrigger(Mvp, std::make_shared<TaskHandleForMvp>());
}

}  // namespace Task
