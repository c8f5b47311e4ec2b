#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/// A three-float vector that travels as a plain JSON object {"x","y","z"}.
struct Vector3Ser {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  Vector3Ser() = default;
  Vector3Ser(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}
  Vector3Ser(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: converts like the engine type
  operator glm::vec3() const { return {x, y, z}; }             // NOLINT
};

/// A rotation that travels as a plain JSON object {"x","y","z","w"}.
struct QuaternionSer {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
  QuaternionSer() = default;
  QuaternionSer(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT
  operator glm::quat() const { return glm::quat(w, x, y, z); }           // NOLINT
};

/// One ball of a rack: ball number 1-15 (the cue ball is -1), pocketed flag, position and
/// orientation in table space. A rack is 16 records: balls 1 to 15, then the cue ball.
struct RoomBallModel {
  int32_t index = 0;
  bool pocketed = false;
  Vector3Ser pos;
  QuaternionSer rotate;
};

using RoomBallModels = std::vector<std::shared_ptr<RoomBallModel>>;

/// The 16 records of a rack in their order (balls 1 to 15, then the cue ball), every other
/// field at its default: for TableManager::ResetRoomBallModels to fill in from a table.
RoomBallModels RackRecords();

/// True when `rack` is a whole rack: 16 records, balls 1 to 15 in order, then the cue ball.
bool IsWholeRack(const RoomBallModels& rack);

/// The records of balls 1 to 15 for a hand-made table: the listed balls on the table at
/// (x, height, z) from their (x, z), every other ball pocketed. No cue ball record.
RoomBallModels RackWithOnly(const std::vector<std::pair<int32_t, glm::vec2>>& onTable, float height);

void to_json(nlohmann::json& j, const Vector3Ser& v);
void from_json(const nlohmann::json& j, Vector3Ser& v);
void to_json(nlohmann::json& j, const QuaternionSer& q);
void from_json(const nlohmann::json& j, QuaternionSer& q);
/// Field order index, pocketed, pos, rotate. Reading is strict about types (a value of the wrong
/// kind throws RecordJson::Error) and lenient about absent or null fields (they keep their
/// defaults), as a peer may leave out what it does not know.
void to_json(nlohmann::json& j, const RoomBallModel& m);
void from_json(const nlohmann::json& j, RoomBallModel& m);
void to_json(nlohmann::ordered_json& j, const RoomBallModel& m);
