#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// A room: a rack handed out by the server that players visit one at a time. Travels in JSON
/// under the field names, in field order.
struct RoomModel {
  enum class State : int32_t { Unlock = 1, Lock = 2, Over = 9 };

  int32_t id = 0;
  int32_t lastPlayerID = -1;  ///< -1 while nobody has played: the visitor then faces the computer
  int32_t mvpPlayerID = 0;    ///< -1 reads as no MVP
  int32_t mvpBallCount = 0;
  std::optional<std::vector<int32_t>> allPlayer;  ///< absent until someone entered
  State state = State::Unlock;
  int64_t overTime = 0;
  int32_t remindBall = 15;
  /// The ball group to continue with, as a BallType value: -1 a fresh rack (break), 6 groups
  /// not yet decided, 2 or 4 the entering player's group.
  int32_t nowColor = -1;
  int32_t foul = 0;  ///< FoulType bits of the previous visit's last shot; 0 starts with a break

  /// A fresh room with the given id.
  static std::shared_ptr<RoomModel> CreateOriginalModel(int32_t id);
};

void to_json(nlohmann::ordered_json& j, const RoomModel& m);
void to_json(nlohmann::json& j, const RoomModel& m);
/// Absent or null keys keep the fresh room's values; a value of the wrong kind (a text for a
/// number, a fraction, a `state` other than 1, 2 or 9) throws RecordJson::Error.
void from_json(const nlohmann::json& j, RoomModel& m);
