/*
 * Builds racks of ball records, checks their layout and converts them to and from JSON. Both JSON
 * flavours go through one template, so their fields cannot drift apart. Reading checks that each
 * value is an object, then overwrites just the fields that are present, and a wrong kind throws
 * part-way with earlier fields already set. The order made by RackRecords is the one IsWholeRack
 * accepts; a RackWithOnly rack has 15 records and fails that check.
 */
#include "wire/RoomBallModel.h"

#include "wire/RecordJson.h"

#include <string>

namespace {
// Keys are inserted in wire order, which ordered_json keeps; plain json sorts them by name.
template <class Json>
void WriteBall(Json& j, const RoomBallModel& m) {
  j = Json::object();
  j["index"] = m.index;
  j["pocketed"] = m.pocketed;
  j["pos"] = {{"x", m.pos.x}, {"y", m.pos.y}, {"z", m.pos.z}};
  j["rotate"] = {{"x", m.rotate.x}, {"y", m.rotate.y}, {"z", m.rotate.z}, {"w", m.rotate.w}};
}

// A number, or absent / null (the field keeps its value); a peer's NaN arrives as null.
void ReadFloat(const nlohmann::json& object, const char* key, float& field) {
  const auto* value = RecordJson::Find(object, key);
  if (!value) return;
  if (!value->is_number()) throw RecordJson::Error(std::string("'") + key + "' must be a number");
  field = value->get<float>();
}
}  // namespace

RoomBallModels RackRecords() {
  RoomBallModels rack;
  for (int32_t i = 1; i <= 15; ++i) rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{i, false, {}, {}}));
  rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{-1, false, {}, {}}));
  return rack;
}

RoomBallModels RackWithOnly(const std::vector<std::pair<int32_t, glm::vec2>>& onTable, float height) {
  RoomBallModels rack;
  for (int32_t i = 1; i <= 15; ++i) {
    auto m = std::make_shared<RoomBallModel>();
    m->index = i;
    m->pocketed = true;
    // The scan runs on after a match, so the last entry wins for a ball listed twice, and numbers
    // outside 1 to 15 match nothing.
    for (const auto& [index, p] : onTable) {
      if (index != i) continue;
      m->pocketed = false;
      // The table plane is x and z, so the pair's second value becomes z: (1, 2) at height 0.5
      // gives (1, 0.5, 2).
      m->pos = glm::vec3(p.x, height, p.y);
    }
    rack.push_back(m);
  }
  return rack;
}

void to_json(nlohmann::json& j, const Vector3Ser& v) { j = {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

void from_json(const nlohmann::json& j, Vector3Ser& v) {
  const auto& object = RecordJson::Object(j, "a position");
  ReadFloat(object, "x", v.x);
  ReadFloat(object, "y", v.y);
  ReadFloat(object, "z", v.z);
}

void to_json(nlohmann::json& j, const QuaternionSer& q) { j = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

void from_json(const nlohmann::json& j, QuaternionSer& q) {
  const auto& object = RecordJson::Object(j, "a rotation");
  ReadFloat(object, "x", q.x);
  ReadFloat(object, "y", q.y);
  ReadFloat(object, "z", q.z);
  ReadFloat(object, "w", q.w);
}

void to_json(nlohmann::json& j, const RoomBallModel& m) { WriteBall(j, m); }
void to_json(nlohmann::ordered_json& j, const RoomBallModel& m) { WriteBall(j, m); }

void from_json(const nlohmann::json& j, RoomBallModel& m) {
  const auto& object = RecordJson::Object(j, "a ball record");
  RecordJson::Read(object, "index", m.index);
  RecordJson::Read(object, "pocketed", m.pocketed);
  // Reads into a new Vector3Ser, so a position with only "x" sets y and z to 0 instead of keeping
  // those of `m`.
  if (const auto* pos = RecordJson::Find(object, "pos")) m.pos = pos->get<Vector3Ser>();
  if (const auto* rotate = RecordJson::Find(object, "rotate")) m.rotate = rotate->get<QuaternionSer>();
}

bool IsWholeRack(const RoomBallModels& rack) {
  if (rack.size() != 16) return false;
  for (size_t i = 0; i < rack.size(); ++i) {
    // Slots 0 to 14 expect 1 to 15, and slot 15 expects -1.
    const int32_t expected = i < 15 ? static_cast<int32_t>(i) + 1 : -1;
    if (!rack[i] || rack[i]->index != expected) return false;
  }
  return true;
}
