/*
 * Creates room records and converts them to and from JSON, with one template serving both JSON
 * types. Reading takes each absent member from a newly built record, so the defaults live in the
 * class alone.
 */
#include "server/RoomModel.h"

std::shared_ptr<RoomModel> RoomModel::CreateOriginalModel(int32_t id) {
  auto room = std::make_shared<RoomModel>();
  room->id = id;
  return room;
}

namespace {
template <class Json>
void WriteRoom(Json& j, const RoomModel& m) {
  j = Json::object();
  j["id"] = m.id;
  j["lastPlayerID"] = m.lastPlayerID;
  j["mvpPlayerID"] = m.mvpPlayerID;
  j["mvpBallCount"] = m.mvpBallCount;
  // A missing player list is written as null and an empty one as [], and from_json keeps the two
  // apart.
  if (m.allPlayer) {
    j["allPlayer"] = *m.allPlayer;
  } else {
    j["allPlayer"] = nullptr;
  }
  j["state"] = static_cast<int32_t>(m.state);
  j["overTime"] = m.overTime;
  j["remindBall"] = m.remindBall;
  j["nowColor"] = m.nowColor;
  j["foul"] = m.foul;
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const RoomModel& m) { WriteRoom(j, m); }
void to_json(nlohmann::json& j, const RoomModel& m) { WriteRoom(j, m); }

void from_json(const nlohmann::json& j, RoomModel& m) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a room record must be an object", &j);
  // Reading into a used record resets the members the JSON lacks instead of keeping their old
  // values. A member that is present with the wrong type still throws.
  const RoomModel fresh;
  m.id = j.value("id", fresh.id);
  m.lastPlayerID = j.value("lastPlayerID", fresh.lastPlayerID);
  m.mvpPlayerID = j.value("mvpPlayerID", fresh.mvpPlayerID);
  m.mvpBallCount = j.value("mvpBallCount", fresh.mvpBallCount);
  if (auto it = j.find("allPlayer"); it != j.end() && !it->is_null()) {
    m.allPlayer = it->get<std::vector<int32_t>>();
  } else {
    m.allPlayer.reset();
  }
  m.state = static_cast<RoomModel::State>(j.value("state", static_cast<int32_t>(fresh.state)));
  m.overTime = j.value("overTime", fresh.overTime);
  m.remindBall = j.value("remindBall", fresh.remindBall);
  m.nowColor = j.value("nowColor", fresh.nowColor);
  m.foul = j.value("foul", fresh.foul);
}
