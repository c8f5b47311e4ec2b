#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

/// One entry of a room query (GetRoom): the room and whether to lock it (1) or not (0).
struct RoomInfoMsgModel {
  int32_t roomId = 0;
  int32_t isLock = 0;

  RoomInfoMsgModel() = default;
  RoomInfoMsgModel(int32_t roomIdIn, bool lock) : roomId(roomIdIn), isLock(lock ? 1 : 0) {}
};

/// {"roomId", "isLock"}, in that order.
inline void to_json(nlohmann::ordered_json& j, const RoomInfoMsgModel& m) {
  j = nlohmann::ordered_json::object();
  j["roomId"] = m.roomId;
  j["isLock"] = m.isLock;
}
