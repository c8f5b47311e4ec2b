/*
 * Builds lists of ball records and converts them, with their position and rotation, to and from
 * JSON. Both JSON writers go through one template, so the plain and the ordered JSON type get the
 * same members. Reading fills absent numbers with defaults and throws on a record that is not an
 * object.
 */
#include "server/RoomBallModel.h"

namespace {
template <class Json>
void WriteBall(Json& j, const RoomBallModel& m) {
  j = Json::object();
  j["index"] = m.index;
  j["pocketed"] = m.pocketed;
  j["pos"] = {{"x", m.pos.x}, {"y", m.pos.y}, {"z", m.pos.z}};
  j["rotate"] = {{"x", m.rotate.x}, {"y", m.rotate.y}, {"z", m.rotate.z}, {"w", m.rotate.w}};
}
}  // namespace

RoomBallModels RackRecords() {
  RoomBallModels rack;
  for (int32_t i = 1; i <= 15; ++i) rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{i, false, {}, {}}));
  rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{-1, false, {}, {}}));
  return rack;
}

// Gives records 1 to 15, each pocketed unless onTable names it. With {3, (0.5, 0.2)} and height 1,
// record 3 lands at (0.5, 1, 0.2), since the flat y becomes z. Indexes outside 1 to 15 are
// ignored, and the last of two entries for one ball wins.
RoomBallModels RackWithOnly(const std::vector<std::pair<int32_t, glm::vec2>>& onTable, float height) {
  RoomBallModels rack;
  for (int32_t i = 1; i <= 15; ++i) {
    auto m = std::make_shared<RoomBallModel>();
    m->index = i;
    m->pocketed = true;
    for (const auto& [index, p] : onTable) {
      if (index != i) continue;
      m->pocketed = false;
      m->pos = glm::vec3(p.x, height, p.y);
    }
    rack.push_back(m);
  }
  return rack;
}

void to_json(nlohmann::json& j, const Vector3Ser& v) { j = {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

void from_json(const nlohmann::json& j, Vector3Ser& v) {
  v.x = j.value("x", 0.0f);
  v.y = j.value("y", 0.0f);
  v.z = j.value("z", 0.0f);
}

void to_json(nlohmann::json& j, const QuaternionSer& q) { j = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

void from_json(const nlohmann::json& j, QuaternionSer& q) {
  q.x = j.value("x", 0.0f);
  q.y = j.value("y", 0.0f);
  q.z = j.value("z", 0.0f);
  // The default w of 1 makes an empty object read as no rotation; all zeros would not be a valid
  // one.
  q.w = j.value("w", 1.0f);
}

void to_json(nlohmann::json& j, const RoomBallModel& m) { WriteBall(j, m); }
void to_json(nlohmann::ordered_json& j, const RoomBallModel& m) { WriteBall(j, m); }

void from_json(const nlohmann::json& j, RoomBallModel& m) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a ball record must be an object", &j);
  m.index = j.value("index", 0);
  m.pocketed = j.value("pocketed", false);
  // An absent "pos" or "rotate" leaves what m already holds, while index and pocketed fall back to
  // 0 and false.
  if (j.contains("pos")) m.pos = j.at("pos").get<Vector3Ser>();
  if (j.contains("rotate")) m.rotate = j.at("rotate").get<QuaternionSer>();
}
