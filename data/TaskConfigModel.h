#pragma once

#include "data/ModelTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorel::TaskSystem {

/// How a task is renewed.
enum class ETaskType : int32_t {
  DailyTask = 0,   ///< fresh every calendar day
  Cumulative = 1,  ///< handed out once, runs for ever
  TimeLimited = 2,  ///< expires timeLimited hours after it was received
  Story = 3,       ///< a chain; only its first task is handed out
};

}  // namespace Vorel::TaskSystem

/// One row of the task table.
struct TaskConfigModel {
  int32_t id = 0;
  /// A time-limited task held with an older version is dropped and handed out again.
  int32_t version = 0;
  int32_t lastId = -1;  ///< previous task of a story chain; -1 for the first
  int32_t nextId = -1;  ///< next task of a story chain
  std::string ico;
  std::string title;
  std::string des;
  Vorel::TaskSystem::ETaskType taskType = Vorel::TaskSystem::ETaskType::DailyTask;
  /// Prop id -> count shown when the task is collected, in the table's order.
  std::vector<std::pair<int32_t, int32_t>> reward;
  /// Bits of the trigger kinds that advance the task.
  int32_t completionCondition = 0;
  /// Target per condition bit; its keys are the counted conditions.
  std::map<int32_t, int32_t> conditionCounts;
  /// Parameters per condition bit (the continuous-pocket threshold, prop ids).
  std::map<int32_t, std::vector<int32_t>> conditionPars;
  float timeLimited = -1.0f;  ///< lifetime in hours of a time-limited task

  static void ReadRow(const TableRow& row, TaskConfigModel& model) {
    row.Read("id", model.id);
    row.Read("version", model.version);
    row.Read("lastId", model.lastId);
    row.Read("nextId", model.nextId);
    row.Read("ico", model.ico);
    row.Read("title", model.title);
    row.Read("des", model.des);
    row.ReadEnum("taskType", model.taskType,
                 {{"DailyTask", 0}, {"Cumulative", 1}, {"TimeLimited", 2}, {"Story", 3}});
    row.Read("reward", model.reward);
    row.Read("completionCondition", model.completionCondition);
    row.Read("conditionCounts", model.conditionCounts);
    row.Read("conditionPars", model.conditionPars);
    row.Read("timeLimited", model.timeLimited);
  }
};

namespace Vorel::TaskSystem {

/// The task table as the task system reads it.
class ITaskTableRead {
 public:
  virtual ~ITaskTableRead() = default;
  /// Every row, in table order.
  virtual const std::vector<std::shared_ptr<TaskConfigModel>>& ReadAllTaskTable() = 0;
  /// The first row with this id, or null.
  virtual std::shared_ptr<TaskConfigModel> GetTaskByID(int32_t id) = 0;
};

}  // namespace Vorel::TaskSystem
