/*
 * Turns a reported fact into task progress. Handle passes the value to HandleTask for each Undone
 * task. A subclass can call Advance from there, which stores the new progress, tests it against
 * the task's table row through CheckCompletion and reports a finished task to the manager. Without
 * a manager no row is found, so nothing completes.
 */
#include "data/BaseTaskTriggerHandle.h"

#include "data/TaskConfigModel.h"
#include "data/TaskManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vorel::TaskSystem {

namespace {

template <class T>
bool ReadInteger(const std::any& o, int64_t& out) {
  // any_cast matches the exact stored type and converts nothing, which is why WholeNumber tries
  // one type after another; a stored bool matches none of them and reads as 0.
  if (const auto* v = std::any_cast<T>(&o)) {
    out = static_cast<int64_t>(*v);
    return true;
  }
  return false;
}

template <class T>
bool ReadWholeFloat(const std::any& o, int64_t& out) {
  if (const auto* v = std::any_cast<T>(&o)) {
    constexpr double kLargest = std::numeric_limits<int32_t>::max();
    // These checks must come before the cast, which is undefined for NaN and for values too large
    // for int64_t: 3.0 passes, while 2.5, infinity and 3e9 are refused.
    if (!std::isfinite(*v) || std::trunc(*v) != *v || std::fabs(static_cast<double>(*v)) > kLargest) return false;
    out = static_cast<int64_t>(*v);
    return true;
  }
  return false;
}

}  // namespace

int32_t WholeNumber(const std::any& o) {
  int64_t value = 0;
  const bool read = ReadInteger<int32_t>(o, value) || ReadInteger<int64_t>(o, value) ||
                    ReadInteger<uint32_t>(o, value) || ReadInteger<int16_t>(o, value) ||
                    ReadInteger<uint16_t>(o, value) || ReadInteger<uint64_t>(o, value) ||
                    ReadWholeFloat<float>(o, value) || ReadWholeFloat<double>(o, value);
  if (!read) return 0;
  // An int64_t of 5000000000 is held at 2147483647, whereas the same amount as a double was
  // refused above and gives 0.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void BaseTaskTriggerHandle::AddTaskDataModel(const std::shared_ptr<PlayerTaskDataModel>& model) {
  if (!model || std::find(tasks.begin(), tasks.end(), model) != tasks.end()) return;
  tasks.push_back(model);
}

void BaseTaskTriggerHandle::Handle(const std::any& o) {
  // A completion may be listened to by code that reports again; walk a copy.
  const auto current = tasks;
  for (const auto& task : current) {
    if (task->state == EPlayerTaskState::Undone) HandleTask(task, o);
  }
}

bool BaseTaskTriggerHandle::CheckCompletion(const PlayerTaskDataModel& task, const Rule& rule) const {
  const auto row = Row(task);
  if (!row) return false;
  for (const auto& [condition, progress] : task.conditionProgress) {
    const auto target = row->conditionCounts.find(condition);
    if (target != row->conditionCounts.end() && !rule(progress, target->second)) return false;
  }
  return true;
}

std::shared_ptr<TaskConfigModel> BaseTaskTriggerHandle::Row(const PlayerTaskDataModel& task) const {
  return _manager ? _manager->GetTaskRow(task.taskID) : nullptr;
}

bool BaseTaskTriggerHandle::Advance(const std::shared_ptr<PlayerTaskDataModel>& task, int32_t condition,
                                    int32_t step) {
  const auto progress = task->conditionProgress.find(condition);
  if (progress == task->conditionProgress.end()) return false;
  // Summed in 64 bits so that it cannot wrap: 2147483640 plus 10 stays at 2147483647. It is stored
  // before the check because CheckCompletion reads the progress from the record.
  progress->second = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(progress->second) + step,
                                                            std::numeric_limits<int32_t>::max()));
  if (CheckCompletion(*task, [](int32_t done, int32_t target) { return done >= target; }) && _manager) {
    _manager->CompletionTask(task);
  }
  return true;
}

}  // namespace Vorel::TaskSystem
