/*
 * Creates fresh rooms and carries room records to and from JSON. One template writes both JSON
 * flavours, and reading starts from a fresh room and lays the present keys over it. A bad value
 * throws midway, leaving the target partly filled.
 */
#include "wire/RoomModel.h"

#include "wire/RecordJson.h"

#include <limits>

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
  if (m.allPlayer) {
    j["allPlayer"] = *m.allPlayer;
  } else {
    // Null keeps the key present, and from_json reads it back as no list, distinct from an empty
    // array.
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
  const auto& object = RecordJson::Object(j, "a room record");
  // Without this reset, a reused object would keep old values for keys the record leaves out.
  m = RoomModel();
  RecordJson::Read(object, "id", m.id);
  RecordJson::Read(object, "lastPlayerID", m.lastPlayerID);
  RecordJson::Read(object, "mvpPlayerID", m.mvpPlayerID);
  RecordJson::Read(object, "mvpBallCount", m.mvpBallCount);
  if (RecordJson::Find(object, "allPlayer")) {
    m.allPlayer.emplace();
    RecordJson::Read(object, "allPlayer", *m.allPlayer);
  }
  if (const auto* state = RecordJson::Find(object, "state")) {
    const int32_t value = RecordJson::ToInt(*state, "state");
    // Checked before the cast, since an enum cast would accept a number that names no state.
    if (value != 1 && value != 2 && value != 9) throw RecordJson::Error("'state' must be 1, 2 or 9");
    m.state = static_cast<RoomModel::State>(value);
  }
  if (const auto* overTime = RecordJson::Find(object, "overTime")) {
    // Unsigned values also count as integers here, so those above the int64 maximum need their own
    // test: 9223372036854775808 would otherwise turn negative in get<int64_t>.
    const bool fits = overTime->is_number_integer() &&
                      !(overTime->is_number_unsigned() &&
                        overTime->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    if (!fits) throw RecordJson::Error("'overTime' must be a 64-bit integer");
    m.overTime = overTime->get<int64_t>();
  }
  RecordJson::Read(object, "remindBall", m.remindBall);
  RecordJson::Read(object, "nowColor", m.nowColor);
  RecordJson::Read(object, "foul", m.foul);
}
