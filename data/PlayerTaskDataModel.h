#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct TaskConfigModel;

namespace Vorel::TaskSystem {

/// Where a task the player holds stands.
enum class EPlayerTaskState : int32_t {
  Undone = 0,   ///< in progress
  Done = 1,     ///< completed, reward not yet collected
  Collect = 2,  ///< reward collected or expired; no longer listed
};

/// One task as the player holds it; stored in the player record's task list.
struct PlayerTaskDataModel {
  int32_t taskID = 0;
  int32_t taskVersion = 0;
  /// When the record was made; stored as ISO 8601 local time with its offset.
  std::chrono::system_clock::time_point recieveTaskTime{};
  /// Progress per condition bit.
  std::map<int32_t, int32_t> conditionProgress;
  EPlayerTaskState state = EPlayerTaskState::Undone;

  /// A fresh record of row `config`, received now (TaskClock): Undone, 0 for every counted
  /// condition.
  static std::shared_ptr<PlayerTaskDataModel> Generate(const TaskConfigModel& config);

  /// The stored form, keys in field order; the state as its integer.
  nlohmann::ordered_json ToJson() const;
  /// Throws RecordJson::Error when `j` is not a task record.
  static std::shared_ptr<PlayerTaskDataModel> FromJson(const nlohmann::json& j);
};

/// "2024-05-01T10:20:30.5+02:00": local time, fraction only when there is one.
std::string FormatIsoTime(std::chrono::system_clock::time_point time);
/// Reads "YYYY-MM-DDTHH:MM:SS[.fraction][Z|+HH:MM|-HH:MM]"; without an offset the text is local
/// time. Throws RecordJson::Error for any other text.
std::chrono::system_clock::time_point ParseIsoTime(const std::string& text);

}  // namespace Vorel::TaskSystem
