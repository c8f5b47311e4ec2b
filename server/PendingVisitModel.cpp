/*
 * Keeps the visits that have ended but are not yet acknowledged as one JSON list in the
 * preferences, and sends them to the server. No copy stays in memory: finding, adding and removing
 * each read the stored list afresh, and a change writes the whole list back. Records are checked
 * as they are read, so what reaches a delivery has a usable id, room and rack. A delivery ends in
 * a callback that takes the record out once the server answers with its id.
 */
#include "server/PendingVisitModel.h"

#include "data/PrefsWrapper.h"
#include "wire/RecordJson.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "server/IServerOperation.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// Replaces the whole stored list. An empty list deletes the key instead of storing "[]", so the
// next Read returns at its check for an absent key.
void Write(Engine::Preferences& store, const std::vector<std::shared_ptr<PendingVisitModel>>& visits) {
  if (visits.empty()) {
    store.DeleteKey(PendingVisits::PENDING_VISIT_KEY);
    return;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& visit : visits) list.push_back(visit->ToJson());
  store.SetString(PendingVisits::PENDING_VISIT_KEY, PrefsWrapper::StoredText(list));
}

}  // namespace

std::string PendingVisitModel::NewId(int32_t roomId) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Not the game's seeded sequence: an id must differ between runs that replay the same game.
  static std::random_device device;
  // Room 7 at 1700000000000 ms with the random value 0x1a2b gives
  // "visit-7-1700000000000-00001a2b"; the hex part is padded to eight digits.
  return fmt::format("visit-{}-{}-{:08x}", roomId, ms, device());
}

nlohmann::ordered_json PendingVisitModel::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  j["playerId"] = playerId;
  j["roomId"] = roomId;
  j["room"] = room;
  nlohmann::ordered_json balls = nlohmann::ordered_json::array();
  // The rack holds pointers, so each ball is dereferenced to store the record itself.
  for (const auto& ball : rack) balls.push_back(*ball);
  j["rack"] = std::move(balls);
  j["rackSetAside"] = rackSetAside;
  j["pocketed"] = pocketed;
  j["coins"] = coins;
  j["exp"] = exp;
  if (!replay.empty()) j["replay"] = replay;
  return j;
}

// Builds the record field by field and throws at the first part that does not fit, so a caller
// never gets a half-filled visit.
std::shared_ptr<PendingVisitModel> PendingVisitModel::FromJson(const nlohmann::json& j) {
  const auto& object = RecordJson::Object(j, "a pending visit");
  auto visit = std::make_shared<PendingVisitModel>();
  RecordJson::Read(object, "id", visit->id);
  // Find, Remove and the acknowledgement in Deliver all match by id, so a record without one could
  // not be tracked.
  if (visit->id.empty()) throw RecordJson::Error("a pending visit needs an 'id'");
  RecordJson::Read(object, "playerId", visit->playerId);
  RecordJson::Read(object, "roomId", visit->roomId);
  const auto* room = RecordJson::Find(object, "room");
  if (!room) throw RecordJson::Error("a pending visit needs its 'room'");
  // The library's exception is rethrown with the field's name in front, so the line Read logs
  // tells which part failed.
  try {
    visit->room = room->get<RoomModel>();
  } catch (const nlohmann::json::exception& e) {
    throw RecordJson::Error(std::string("'room': ") + e.what());
  }
  // The room id is stored twice and both must agree: roomId 3 with a room record of id 4 is
  // refused.
  if (visit->room.id != visit->roomId) throw RecordJson::Error("'room' is not room 'roomId'");
  const auto* rack = RecordJson::Find(object, "rack");
  if (!rack || !rack->is_array()) throw RecordJson::Error("a pending visit needs its 'rack'");
  for (const auto& ball : *rack) {
    try {
      visit->rack.push_back(std::make_shared<RoomBallModel>(ball.get<RoomBallModel>()));
    } catch (const nlohmann::json::exception& e) {
      throw RecordJson::Error(std::string("'rack': ") + e.what());
    }
  }
  // Number and order belong to the rack as a whole, so they are checked after the last ball is in.
  if (!IsWholeRack(visit->rack)) throw RecordJson::Error("'rack' must be balls 1 to 15, then the cue ball");
  RecordJson::Read(object, "rackSetAside", visit->rackSetAside);
  RecordJson::Read(object, "pocketed", visit->pocketed);
  RecordJson::Read(object, "coins", visit->coins);
  RecordJson::Read(object, "exp", visit->exp);
  RecordJson::Read(object, "replay", visit->replay);
  return visit;
}

namespace PendingVisits {

// Reading can also write: text that does not parse is set aside whole and its key deleted, while a
// bad entry costs only itself.
std::vector<std::shared_ptr<PendingVisitModel>> Read(Engine::Preferences& store) {
  std::vector<std::shared_ptr<PendingVisitModel>> visits;
  const auto text = store.Get(PENDING_VISIT_KEY);
  if (!text) return visits;
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    const std::string aside = PrefsWrapper::KeepAside(store, PENDING_VISIT_KEY, *text);
    store.DeleteKey(PENDING_VISIT_KEY);
    Engine::Log().error("{} in {} is not readable ({}); kept it under \"{}\"", PENDING_VISIT_KEY,
                        store.File().string(), e.what(), aside);
    return visits;
  }
  // A lone value is treated as a list of one, so a single record stored without its array is still
  // read.
  if (!parsed.is_array()) parsed = nlohmann::json::array({parsed});
  bool dropped = false;
  for (const auto& entry : parsed) {
    try {
      visits.push_back(PendingVisitModel::FromJson(entry));
    } catch (const std::exception& e) {
      // The copy is the entry serialised again from the parsed value, so spacing and key order can
      // differ from the stored text.
      const std::string aside = PrefsWrapper::KeepAside(store, PENDING_VISIT_KEY, entry.dump());
      Engine::Log().error("a visit in {} of {} is not readable ({}); kept it under \"{}\"", PENDING_VISIT_KEY,
                          store.File().string(), e.what(), aside);
      dropped = true;
    }
  }
  // One write after the loop stores the survivors; without it each later Read would set the same
  // entries aside again. With three entries and the second bad, two remain; with none left the key
  // goes.
  if (dropped) Write(store, visits);
  return visits;
}

std::shared_ptr<PendingVisitModel> Find(Engine::Preferences& store, const std::string& id) {
  for (auto& visit : Read(store)) {
    if (visit->id == id) return visit;
  }
  return nullptr;
}

void Add(Engine::Preferences& store, const PendingVisitModel& visit) {
  auto visits = Read(store);
  const auto same = std::find_if(visits.begin(), visits.end(), [&](const auto& v) { return v->id == visit.id; });
  // Replacing in place keeps the record's position, and so its turn in DeliverAll.
  if (same != visits.end()) {
    *same = std::make_shared<PendingVisitModel>(visit);
  } else {
    visits.push_back(std::make_shared<PendingVisitModel>(visit));
  }
  Write(store, visits);
}

bool Remove(Engine::Preferences& store, const std::string& id) {
  auto visits = Read(store);
  const auto before = visits.size();
  visits.erase(std::remove_if(visits.begin(), visits.end(), [&](const auto& v) { return v->id == id; }), visits.end());
  // An unchanged size means no record had this id, so nothing is written.
  if (visits.size() == before) return false;
  Write(store, visits);
  return true;
}

// The callback may run long after this returns, so it holds its own copy of the id and looks up
// the preferences only when the answer comes.
void Deliver(IServerOperation& server, const std::shared_ptr<PendingVisitModel>& visit) {
  if (!visit) return;
  server.Send(
      EProtocol::EndVisit,
      [id = visit->id](EProtocol, std::any result) {
        // The pointer form of any_cast gives null for an answer of another type instead of
        // throwing, so both mismatches end in the same warning.
        const auto* acknowledged = std::any_cast<std::string>(&result);
        if (!acknowledged || *acknowledged != id) {
          Engine::Log().warn("visit {}: the server's answer is not its acknowledgement; it is sent again later", id);
          return;
        }
        try {
          // The result is ignored: a server sharing this store may have taken the record out
          // already.
          Remove(Engine::Runtime::Current().Prefs(), id);
        } catch (const Engine::PreferencesError& e) {
          // Still stored: it goes again at the next start, and the server knows it by its id.
          Engine::Log().error("visit {}: acknowledged, but its record could not be removed: {}", id, e.what());
        }
      },
      {visit});
}

// Loops over the list as read at the start, so a record removed from the store while sending does
// not disturb the loop.
void DeliverAll(IServerOperation& server) {
  for (const auto& visit : Read(Engine::Runtime::Current().Prefs())) Deliver(server, visit);
}

}  // namespace PendingVisits
