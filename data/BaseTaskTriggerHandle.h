#pragma once

#include "data/PlayerTaskDataModel.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TaskConfigModel;

namespace Vorel::TaskSystem {

class TaskManager;

/// Advances the tasks of one condition bit when that fact is reported. The manager that
/// registers a handler gives it its tasks and is the one it reports completions to.
class BaseTaskTriggerHandle {
 public:
  using Rule = std::function<bool(int32_t progress, int32_t target)>;

  virtual ~BaseTaskTriggerHandle() = default;

  /// The task records this handler advances, in the order they were given.
  std::vector<std::shared_ptr<PlayerTaskDataModel>> tasks;

  /// Adds the record unless it is already here.
  virtual void AddTaskDataModel(const std::shared_ptr<PlayerTaskDataModel>& model);
  /// Advances one Undone task by the reported value; true when it counted.
  virtual bool HandleTask(const std::shared_ptr<PlayerTaskDataModel>& task, const std::any& o) = 0;

  /// Runs HandleTask for every task still Undone.
  void Handle(const std::any& o);
  /// True when `rule(progress, target)` holds for every condition the task counts. A condition
  /// the task's row no longer gives a target for has nothing left to reach.
  bool CheckCompletion(const PlayerTaskDataModel& task, const Rule& rule) const;

 protected:
  /// The row of the task's table entry, or null.
  std::shared_ptr<TaskConfigModel> Row(const PlayerTaskDataModel& task) const;
  /// Adds `step` to the progress of `condition` (if the task counts it), then completes the
  /// task once every target is reached. False when the task does not count `condition`.
  bool Advance(const std::shared_ptr<PlayerTaskDataModel>& task, int32_t condition, int32_t step);

 private:
  friend class TaskManager;
  TaskManager* _manager = nullptr;
};

/// The reported value as a whole number; 0 for anything else (no value, text, a fraction).
int32_t WholeNumber(const std::any& o);

}  // namespace Vorel::TaskSystem
