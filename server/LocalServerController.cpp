/*
 * Plays the game's server on the device, with the preferences store as its database. Send checks
 * the arguments at once; a routine then waits, runs the operation through Perform and calls back.
 * EndVisit differs: it is stored before the wait, and only its acknowledgement is delayed. The
 * rooms are one JSON list under a single key, while racks and replays have a key per room id.
 * Reading also repairs: ReadRooms and GetRoomBall move what they cannot use to another key, so
 * even a query may write to the store.
 */
#include "server/LocalServerController.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "data/PrefsWrapper.h"
#include "wire/RecordJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"
#include "engine/prefs/Preferences.h"
#include "framework/views/StoreFailureNotice.h"
#include "wire/SendLoginMsgModel.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The match is exact, as that of std::any_cast is: a boxed int64_t does not pass for an int32_t.
template <class T>
bool Holds(const std::any& value) {
  return value.type() == typeid(T);
}

/// The run-time type of an argument as the check messages name it.
std::string TypeNameOf(const std::any& value) {
  if (!value.has_value()) return "null";
  if (Holds<int32_t>(value)) return "int32";
  if (Holds<bool>(value)) return "bool";
  if (Holds<int64_t>(value)) return "int64";
  if (Holds<double>(value)) return "double";
  if (Holds<float>(value)) return "float";
  if (Holds<std::string>(value) || Holds<const char*>(value)) return "string";
  if (Holds<std::vector<int32_t>>(value)) return "int32[]";
  if (Holds<std::vector<bool>>(value)) return "bool[]";
  if (Holds<RoomBallModels>(value)) return "RoomBallModel[]";
  // A null pointer has the right type and is refused all the same, so the message must say "null"
  // rather than name the type that was expected.
  if (Holds<std::shared_ptr<RoomModel>>(value)) {
    return std::any_cast<const std::shared_ptr<RoomModel>&>(value) ? "RoomModel" : "null";
  }
  if (Holds<std::shared_ptr<RoomBallModels>>(value)) {
    return std::any_cast<const std::shared_ptr<RoomBallModels>&>(value) ? "RoomBallModel[]" : "null";
  }
  if (Holds<std::shared_ptr<PlayerDataModel>>(value)) return "PlayerDataModel";
  if (Holds<std::shared_ptr<SendLoginMsgModel>>(value)) return "SendLoginMsgModel";
  return Engine::QualifiedTypeName(std::type_index(value.type()));
}

// The type test comes first because the reference cast throws on any other type.
bool IsRoom(const std::any& value) {
  return Holds<std::shared_ptr<RoomModel>>(value) && std::any_cast<const std::shared_ptr<RoomModel>&>(value);
}

/// A rack travels as a list of records, or shared as a pointer to one.
const RoomBallModels* RackOf(const std::any& value) {
  // Null for another type and for an empty shared pointer alike. CheckArguments refuses both,
  // which lets Perform dereference the result. The pointer is valid only as long as `value` is.
  if (const auto* rack = std::any_cast<RoomBallModels>(&value)) return rack;
  if (const auto* shared = std::any_cast<std::shared_ptr<RoomBallModels>>(&value)) return shared->get();
  return nullptr;
}

bool IsIds(const std::any& value) { return Holds<int32_t>(value) || Holds<std::vector<int32_t>>(value); }
bool IsFlags(const std::any& value) { return Holds<bool>(value) || Holds<std::vector<bool>>(value); }

template <class T>
std::vector<T> AsList(const std::any& value) {
  // GetRoom may be sent as (7, true) or as two lists; the single form becomes {7} and {true}. A
  // value of neither form makes the cast throw, so the arguments must have been checked.
  if (const auto* one = std::any_cast<T>(&value)) return {*one};
  return std::any_cast<const std::vector<T>&>(value);
}

const nlohmann::json& ArrayOf(const nlohmann::json& j, const char* what) {
  // Without this test a loop would run over the values of a JSON object, or once over a lone
  // number, as if that were a list.
  if (!j.is_array()) throw RecordJson::Error(std::string(what) + " must be a JSON array");
  return j;
}

// Being [[noreturn]], it can end a function that has a result without a return statement after it.
[[noreturn]] void Refuse(const std::string& message) { throw ServerOperationException(message); }

// Has to come before the checks of single arguments, whose callers index `o` without looking at
// its size.
void CheckCount(EProtocol p, const ServerArgs& o, size_t count) {
  if (o.size() != count) Refuse(fmt::format("本次{}数据数量错误：{}", ProtocolName(p), o.size()));
}

void CheckArgument(EProtocol p, const ServerArgs& o, size_t position, bool fits) {
  if (!fits) Refuse(fmt::format("本次{}数据{}类型错误：{}", ProtocolName(p), position, TypeNameOf(o[position])));
}


}  // namespace

// The id follows the prefix in plain decimal; NextRoomId reads it back from the key, so the two
// must change together.
std::string LocalServerController::RoomBallKey(int32_t roomId) { return GetRoomBall_Key_ + std::to_string(roomId); }
std::string LocalServerController::RoomReplayKey(int32_t roomId) {
  return GetRoomReplay_Key_ + std::to_string(roomId);
}

void LocalServerController::Awake() {
  Engine::DontDestroyOnLoad(GetGameObject());
  // A store failure ends the start-up work where it stands and is shown to the player; it does not
  // leave Awake.
  try {
    // First: a visit that ended is what left its room locked, and its record frees it.
    ApplyPendingVisits();
    FreeAbandonedRooms();
  } catch (const Engine::PreferencesError& e) {
    StoreFailureNotice::Show(e.File(), e.Cause());
  }
}

void LocalServerController::ApplyPendingVisits() {
  auto& store = Engine::Runtime::Current().Prefs();
  // Each visit has a transaction of its own, so those already committed stay stored when a later
  // one fails.
  for (const auto& visit : PendingVisits::Read(store)) {
    if (ApplyVisit(*visit)) Engine::Log().info("offline server: visit {} of room {} stored at start", visit->id, visit->roomId);
  }
}

// Turns a pending visit into stored data: the rack, the replay, the room record and the removal of
// the pending record are committed together. False means that this call stored no visit: the
// record was already gone, its room is unknown, or its rack is not whole.
bool LocalServerController::ApplyVisit(const PendingVisitModel& visit) {
  auto& store = Engine::Runtime::Current().Prefs();
  Engine::Preferences::Transaction transaction(store);
  // The pending record is the key against a replay: once stored, it is gone.
  if (!PendingVisits::Find(store, visit.id)) return false;
  // A missing room list counts as an empty one, so the visit then takes the path of an unknown
  // room.
  Rooms rooms = ReadRooms(store).value_or(Rooms{});
  const auto at = std::find_if(rooms.begin(), rooms.end(), [&](const auto& r) { return r->id == visit.roomId; });
  if (at == rooms.end() || !IsWholeRack(visit.rack)) {
    // It can never be stored: kept aside rather than tried at every start.
    const std::string aside = PrefsWrapper::KeepAside(store, PendingVisits::PENDING_VISIT_KEY, PrefsWrapper::StoredText(visit.ToJson()));
    PendingVisits::Remove(store, visit.id);
    // This path commits too: the copy kept aside and the removal belong together, or the record
    // would come up again at the next start.
    transaction.Commit();
    Engine::Log().error("房间ID错误-id：{} (visit {} not stored, kept under \"{}\")", visit.roomId, visit.id, aside);
    return false;
  }
  const std::string rackKey = RoomBallKey(visit.roomId);
  if (visit.rackSetAside) {
    // The old text has to be copied before SetString below replaces it under the same key.
    if (const auto old = store.Get(rackKey)) {
      const std::string aside = PrefsWrapper::KeepAside(store, rackKey, *old);
      Engine::Log().error("{} in {} failed its check at the table; kept it under \"{}\", visit {} starts afresh",
                          rackKey, store.File().string(), aside, visit.id);
    }
  }
  // ordered_json keeps the fields in the order they were added, where the plain json type would
  // sort them by name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& ball : visit.rack) list.push_back(*ball);
  store.SetString(rackKey, PrefsWrapper::StoredText(list));
  // The replay goes with its rack: a visit without one leaves none of an older visit behind.
  if (visit.replay.empty()) {
    store.DeleteKey(RoomReplayKey(visit.roomId));
  } else {
    store.SetString(RoomReplayKey(visit.roomId), nlohmann::json(visit.replay).dump());  // JSON, as every key
  }
  *at = std::make_shared<RoomModel>(visit.room);
  WriteRooms(store, rooms);
  PendingVisits::Remove(store, visit.id);
  transaction.Commit();
  return true;
}

// GetRoomList offers only rooms in state Unlock, so a lock that outlived its visit would keep the
// room out of the offer from then on. Rooms in any state other than Lock are left alone.
void LocalServerController::FreeAbandonedRooms() {
  auto& store = Engine::Runtime::Current().Prefs();
  auto stored = ReadRooms(store);
  // Nothing stored, or nothing readable: there is no lock to free, and no list is written here.
  if (!stored) return;
  std::vector<int32_t> freed;
  for (auto& room : *stored) {
    if (room->state != RoomModel::State::Lock) continue;
    room->state = RoomModel::State::Unlock;
    freed.push_back(room->id);
  }
  if (freed.empty()) return;
  WriteRooms(store, *stored);
  Engine::Log().info("offline server: room(s) {} were left locked by a visit that did not end; free again",
                     fmt::join(freed, ", "));
}

// Arguments that do not fit throw to the caller from here. Later failures do not: they end in the
// log or in a notice to the player, and the callback is then not called.
void LocalServerController::Send(EProtocol p, ServerCallBack callBack, ServerArgs o) {
  CheckArguments(p, o);
  if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy()) {
    Engine::Log().warn("LocalServerController: {} sent to an inactive server is dropped", ProtocolName(p));
  }
  if (p == EProtocol::EndVisit) {
    // `visit` refers into o[0], so it must not be used once `o` has been replaced by the id below.
    const auto& visit = *std::any_cast<const std::shared_ptr<PendingVisitModel>&>(o[0]);
    try {
      // Stored before the delay, so a program closed while waiting has the visit already. The
      // result is not looked at: a record that was applied before, or was set aside, is
      // acknowledged as well.
      ApplyVisit(visit);
    } catch (const Engine::PreferencesError& e) {
      // Still pending: stored at the next start. The player hears of it now.
      StoreFailureNotice::Show(e.File(), e.Cause());
      return;
    }
    // The answer is the acknowledgement, after the usual delay.
    o = {visit.id};
  }
  // The routine outlives this call, so the callback and the arguments are moved into it.
  StartRoutine(Delayed(p, std::move(callBack), std::move(o)));
}

// Guards Perform, which indexes and casts the arguments without testing them. An operation that
// starts to read a new argument needs its check here first.
void LocalServerController::CheckArguments(EProtocol p, const ServerArgs& o) {
  switch (p) {
    // Perform reads no arguments for these three, so whatever was passed is accepted.
    case EProtocol::CreatePlayer:
    case EProtocol::SavePlayer:
    case EProtocol::GetRoomList:
      return;
    case EProtocol::GetPlayer:
      CheckCount(p, o, 1);
      if (!Holds<int32_t>(o[0])) Refuse(fmt::format("本次{}数据类型错误：{}", ProtocolName(p), TypeNameOf(o[0])));
      return;
    case EProtocol::UpRoom:
      CheckCount(p, o, 1);
      CheckArgument(p, o, 0, IsRoom(o[0]));
      return;
    case EProtocol::GetRoomBall:
      CheckCount(p, o, 1);
      CheckArgument(p, o, 0, Holds<int32_t>(o[0]));
      return;
    case EProtocol::SaveRoomBall:
      CheckCount(p, o, 2);
      CheckArgument(p, o, 0, Holds<int32_t>(o[0]));
      // Tests the form only; whether the rack is whole is decided in SaveRoomBall.
      CheckArgument(p, o, 1, RackOf(o[1]) != nullptr);
      return;
    case EProtocol::GetRoom:
      CheckCount(p, o, 2);
      CheckArgument(p, o, 0, IsIds(o[0]));
      CheckArgument(p, o, 1, IsFlags(o[1]));
      return;
    case EProtocol::EndVisit:
      CheckCount(p, o, 1);
      CheckArgument(p, o, 0,
                    Holds<std::shared_ptr<PendingVisitModel>>(o[0]) &&
                        std::any_cast<const std::shared_ptr<PendingVisitModel>&>(o[0]));
      return;
    case EProtocol::GetRoomReplay:
      CheckCount(p, o, 1);
      CheckArgument(p, o, 0, Holds<int32_t>(o[0]));
      return;
    // A known code that is not served ends in the same refusal as an unknown number.
    case EProtocol::GetRankUserList:
      break;
  }
  Refuse("未实现此接口：" + ProtocolName(p));
}

// The parameters are taken by value so that they live in the coroutine; references would dangle
// once Send has returned.
Engine::Routine LocalServerController::Delayed(EProtocol p, ServerCallBack callBack, ServerArgs o) {
  co_await Engine::WaitForSeconds(DELAY_SECONDS);
  std::any result;
  try {
    // Records are shared, not copied, so they are read as they stand after the delay: a RoomModel
    // changed in the meantime is stored with the change.
    result = Perform(p, o);
  } catch (const ServerOperationException& e) {
    // The operation fails as a whole: nothing was stored and there is no completion.
    Engine::Log().error("LocalServerController {}: {}", ProtocolName(p), e.what());
    co_return;
  } catch (const Engine::PreferencesError& e) {
    // No answer can come: the player is told now what cannot be written, not after a time-out.
    Engine::Log().error("LocalServerController {}: {}", ProtocolName(p), e.what());
    StoreFailureNotice::Show(e.File(), e.Cause());
    co_return;
  }
  // Outside the try block, so an exception from the caller's own code is not reported as a failure
  // of the store.
  if (callBack) callBack(p, std::move(result));
}

std::any LocalServerController::Perform(EProtocol p, const ServerArgs& o) {
  switch (p) {
    case EProtocol::CreatePlayer:
      return LOCAL_PLAYER_ID;
    case EProtocol::SavePlayer:  // the player record is the player-data store's
      return {};
    case EProtocol::GetPlayer:
      return GetPlayer(std::any_cast<int32_t>(o[0]));
    case EProtocol::GetRoomList:
      return GetRoomList();
    case EProtocol::UpRoom:
      UpRoom(*std::any_cast<const std::shared_ptr<RoomModel>&>(o[0]));
      return {};
    case EProtocol::GetRoomBall:
      return GetRoomBall(std::any_cast<int32_t>(o[0]));
    case EProtocol::SaveRoomBall:
      SaveRoomBall(std::any_cast<int32_t>(o[0]), *RackOf(o[1]));
      return {};
    case EProtocol::GetRoom:
      return GetRoom(AsList<int32_t>(o[0]), AsList<bool>(o[1]));
    case EProtocol::EndVisit:  // stored when sent; the delayed step only answers with the id
      return o[0];
    case EProtocol::GetRoomReplay: {
      // The default is the JSON text of an empty string, so a missing key parses like a stored
      // one. Text that does not parse gives a discarded value, which is no string, and the answer
      // is empty as well.
      const auto stored = nlohmann::json::parse(
          Engine::Runtime::Current().Prefs().GetString(RoomReplayKey(std::any_cast<int32_t>(o[0])), "\"\""), nullptr, false);
      return stored.is_string() ? stored.get<std::string>() : std::string();
    }
    case EProtocol::GetRankUserList:
      break;
  }
  Refuse("未实现此接口：" + ProtocolName(p));
}

std::any LocalServerController::GetPlayer(int32_t id) {
  std::shared_ptr<PlayerDataModel> player;
  if (id == LOCAL_PLAYER_ID) {
    player = GameDataManager::GetPlayerData();
  } else {
    // Any id but the local player's is answered with a newly made model carrying that id, not with
    // a failure.
    player = PlayerDataModel::CreateOriginalModel();
    player->id = id;
  }
  return std::vector<std::shared_ptr<PlayerDataModel>>{player};
}

// Answers the unlocked rooms and sees to it that the player can enter at least one of them, making
// and storing a new room when needed.
std::any LocalServerController::GetRoomList() {
  auto& store = Engine::Runtime::Current().Prefs();
  auto stored = ReadRooms(store);
  if (!stored) {
    // The list may be missing while racks are still stored. NextRoomId looks at those too: with a
    // rack left for room 4 and no higher one, the first new room gets id 5.
    stored = Rooms{NewRoom(store, NextRoomId(store, {}))};
    WriteRooms(store, *stored);
  }
  Rooms& rooms = *stored;

  Rooms offered;
  for (const auto& room : rooms) {
    if (room->state == RoomModel::State::Unlock) offered.push_back(room);
  }
  // The hall lets nobody into a room he made the last visit of. On one device the local player
  // is the only player, so once he has been the last visitor of every free room there must be
  // a fresh one, or offline play ends there.
  const int32_t self = GameDataManager::GetPlayerID();
  // With player 7 and two free rooms both last left by 7, nothing is enterable and a room is
  // added. An empty offer gives false too, so a fresh room also appears when all the others are
  // locked.
  const bool enterable = std::any_of(offered.begin(), offered.end(), [self](const auto& room) {
    return room->lastPlayerID == -1 || room->lastPlayerID != self;
  });
  if (!enterable) {
    // The id is chosen from all rooms, not from `offered`, or it could repeat that of a locked
    // room.
    auto fresh = NewRoom(store, NextRoomId(store, rooms));
    rooms.push_back(fresh);
    WriteRooms(store, rooms);
    offered.push_back(fresh);
  }
  return offered;
}

// Reads rooms and locks them in the same step. Answers follow the order of `ids`, but unknown ids
// are left out, so an answer has to be matched by its id and not by its position.
std::any LocalServerController::GetRoom(const std::vector<int32_t>& ids, const std::vector<bool>& flags) {
  auto& store = Engine::Runtime::Current().Prefs();
  auto stored = ReadRooms(store);
  Rooms found;
  if (!stored) return found;
  if (flags.size() < ids.size()) {
    Engine::Log().warn("GetRoom: {} ids but {} lock flags; the ids without a flag are not locked", ids.size(),
                       flags.size());
  }
  // Looked up by id once for all the ids asked (the played rooms may be many): the first room
  // of an id answers, as a search from the front would.
  std::unordered_map<int32_t, Rooms::iterator> byId;
  byId.reserve(stored->size());
  // The stored iterators stay valid because the list is not resized in this method; try_emplace
  // keeps the first room of an id.
  for (auto it = stored->begin(); it != stored->end(); ++it) byId.try_emplace((*it)->id, it);
  bool locked = false;
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto at = byId.find(ids[i]);
    if (at == byId.end()) continue;
    const auto room = at->second;
    // The copy shows the room as it was before this request: a room just locked reads Unlock,
    // which is how the caller knows that it got the room.
    found.push_back(std::make_shared<RoomModel>(**room));
    // An id asked for twice with both flags set is locked once: the first copy reads Unlock, the
    // second already Lock.
    if (i < flags.size() && flags[i] && (*room)->state == RoomModel::State::Unlock) {
      (*room)->state = RoomModel::State::Lock;
      locked = true;
    }
  }
  // A request that locked nothing does not write the list.
  if (locked) WriteRooms(store, *stored);
  return found;
}

// Replaces the record of a room that exists and does not add one. An unknown id throws; Delayed
// logs it and the sender gets no completion.
void LocalServerController::UpRoom(const RoomModel& room) {
  auto& store = Engine::Runtime::Current().Prefs();
  Rooms rooms = ReadRooms(store).value_or(Rooms{});
  const auto at = std::find_if(rooms.begin(), rooms.end(), [&](const auto& r) { return r->id == room.id; });
  if (at == rooms.end()) Refuse("房间ID错误-id：" + std::to_string(room.id));
  *at = std::make_shared<RoomModel>(room);
  WriteRooms(store, rooms);
}

std::any LocalServerController::GetRoomBall(int32_t roomId) {
  auto& store = Engine::Runtime::Current().Prefs();
  const std::string key = RoomBallKey(roomId);
  // One entry for the one room asked for; it stays null unless a whole rack was read.
  std::vector<std::shared_ptr<RoomBallModels>> result{nullptr};
  const auto text = store.Get(key);
  // A room without a stored rack is an ordinary case and is not logged.
  if (!text) return result;
  try {
    const auto parsed = nlohmann::json::parse(*text);
    auto rack = std::make_shared<RoomBallModels>();
    // One unreadable ball fails the whole rack, since a rack is only handed out complete.
    for (const auto& record : ArrayOf(parsed, "a rack")) {
      rack->push_back(std::make_shared<RoomBallModel>(record.get<RoomBallModel>()));
    }
    if (!IsWholeRack(*rack)) throw RecordJson::Error("a rack must be balls 1 to 15, then the cue ball");
    result[0] = std::move(rack);
  } catch (const std::exception& e) {  // nlohmann's and RecordJson's errors alike
    SetAside(store, key, *text, e.what(), "the room is answered without a stored rack");
  }
  return result;
}

// Writes the rack alone; the room record and the replay stay as they are, unlike in ApplyVisit.
// After a refused rack the operation still completes, and only the log tells of it.
void LocalServerController::SaveRoomBall(int32_t roomId, const RoomBallModels& rack) {
  const std::string key = RoomBallKey(roomId);
  // A rack that is not whole would be unreadable next time: keep the one stored instead.
  if (!IsWholeRack(rack)) {
    Engine::Log().error("SaveRoomBall: the rack for {} is not balls 1 to 15 then the cue ball ({} records); kept "
                        "the stored one",
                        key, rack.size());
    return;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& ball : rack) list.push_back(*ball);
  Engine::Runtime::Current().Prefs().SetString(key, PrefsWrapper::StoredText(list));
}

// No value means that there is no list or that its text is not a JSON array; a list that reads but
// holds no usable room comes back empty. Records that cannot be used are kept aside one by one,
// and the list is rewritten without them.
std::optional<LocalServerController::Rooms> LocalServerController::ReadRooms(Engine::Preferences& store) {
  const auto text = store.Get(GetRoomList_Key);
  if (!text) return std::nullopt;
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*text);
    ArrayOf(parsed, "a room list");
  } catch (const std::exception& e) {
    SetAside(store, GetRoomList_Key, *text, e.what(), "the rooms are served as if none were stored");
    return std::nullopt;
  }
  Rooms rooms;
  struct Bad {
    std::string text;
    std::string why;
    std::optional<int32_t> id;
  };
  std::vector<Bad> bad;
  // The ids read so far, so that a list of many rooms is checked in one pass.
  std::unordered_set<int32_t> ids;
  ids.reserve(parsed.size());
  for (const auto& record : parsed) {
    try {
      auto room = std::make_shared<RoomModel>(record.get<RoomModel>());
      // The first record of an id wins. The later one is noted without its id, so the rack, which
      // belongs to the earlier room, is not touched below.
      if (!ids.insert(room->id).second) {
        bad.push_back({PrefsWrapper::StoredText(record), fmt::format("room id {} is used by an earlier room", room->id), std::nullopt});
        continue;
      }
      rooms.push_back(std::move(room));
    } catch (const std::exception& e) {
      std::optional<int32_t> id;
      // The record failed as a whole, but its id may still be legible and leads to its rack. Only
      // 0 to 2147483647 is accepted, so the narrowing cannot turn it into another room's id.
      if (record.is_object() && record.contains("id") && record["id"].is_number_integer()) {
        const auto value = record["id"].get<int64_t>();
        if (value >= 0 && value <= std::numeric_limits<int32_t>::max()) id = static_cast<int32_t>(value);
      }
      bad.push_back({PrefsWrapper::StoredText(record), e.what(), id});
    }
  }
  for (auto& room : rooms) {
    // 17 is read as 15 and -2 as 0. This alone writes nothing: the stored numbers stay until the
    // list is next written.
    const int32_t remind = std::clamp(room->remindBall, 0, 15);
    const int32_t best = std::clamp(room->mvpBallCount, 0, 15);
    if (remind != room->remindBall || best != room->mvpBallCount) {
      Engine::Log().warn("room {} in {}: remindBall {} and mvpBallCount {} out of range, read as {} and {}", room->id,
                         GetRoomList_Key, room->remindBall, room->mvpBallCount, remind, best);
      room->remindBall = remind;
      room->mvpBallCount = best;
    }
  }
  if (bad.empty()) return rooms;
  // Copies, deleted racks and the shortened list belong together; a stop in between could
  // otherwise lose a record or copy it again. ApplyVisit calls this with its own transaction open,
  // so the two can nest.
  Engine::Preferences::Transaction transaction(store);
  for (const Bad& record : bad) {
    const std::string aside = PrefsWrapper::KeepAside(store, GetRoomList_Key, record.text);
    std::string rack = "it had no stored rack";
    // Its rack belongs to no room that reads; a room of the same id that does read keeps its own.
    if (record.id && !ids.contains(*record.id)) {
      const std::string rackKey = RoomBallKey(*record.id);
      if (const auto rackText = store.Get(rackKey)) {
        const std::string rackAside = PrefsWrapper::KeepAside(store, rackKey, *rackText);
        store.DeleteKey(rackKey);
        rack = fmt::format("its rack {} is kept under \"{}\"", rackKey, rackAside);
      }
    }
    Engine::Log().error("a room record of {} in {} cannot be used ({}): {}; kept it under \"{}\", {}; the other rooms "
                        "stay",
                        GetRoomList_Key, store.File().string(), record.why, record.text, aside, rack);
  }
  // Without this the same records would be found bad and copied again at the next read.
  WriteRooms(store, rooms);
  transaction.Commit();
  return rooms;
}

// Gives one more than the highest id in use: rooms 0 and 3 with a rack stored for 5 give 6. Gaps
// are not filled. With neither rooms nor racks the first id is 0.
int32_t LocalServerController::NextRoomId(Engine::Preferences& store, const Rooms& rooms) {
  int64_t next = 0;
  // Counted in 64 bits, as adding 1 to the largest int32_t would overflow.
  for (const auto& room : rooms) next = std::max<int64_t>(next, static_cast<int64_t>(room->id) + 1);
  // A rack kept aside names the room it belonged to: that id is not given again either.
  const std::string prefix = GetRoomBall_Key_;
  for (const std::string& key : store.Keys()) {
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    int64_t id = 0;
    size_t at = prefix.size();
    bool digits = false;
    // Reads the digits right after the prefix and stops at the first other character, so "12"
    // followed by more text is 12. The bound on `id` ends the loop before a long run of digits
    // could overflow.
    while (at < key.size() && key[at] >= '0' && key[at] <= '9' && id <= std::numeric_limits<int32_t>::max()) {
      id = id * 10 + (key[at++] - '0');
      digits = true;
    }
    // `digits` tells a key for room 0 from a key that has no number at all.
    if (digits) next = std::max(next, id + 1);
  }
  return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

// Replaces the stored list as a whole, so callers must pass every room to be kept, not just the
// changed ones.
void LocalServerController::WriteRooms(Engine::Preferences& store, const Rooms& rooms) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& room : rooms) list.push_back(*room);
  store.SetString(GetRoomList_Key, PrefsWrapper::StoredText(list));
}

// Only makes the record; the caller adds it to the list and writes that. A rack already stored
// under the id would be served as the new room's own, so it is moved away first.
std::shared_ptr<RoomModel> LocalServerController::NewRoom(Engine::Preferences& store, int32_t id) {
  const std::string rackKey = RoomBallKey(id);
  if (const auto rack = store.Get(rackKey)) {
    SetAside(store, rackKey, *rack, fmt::format("it belongs to no room of {}", GetRoomList_Key),
             fmt::format("new room {} starts from the break", id));
  }
  return RoomModel::CreateOriginalModel(id);
}

void LocalServerController::SetAside(Engine::Preferences& store, const std::string& key, const std::string& text,
                                     const std::string& why, const std::string& instead) {
  // Copy first, then delete: if the copy throws, the original is still under its key.
  const std::string aside = PrefsWrapper::KeepAside(store, key, text);
  store.DeleteKey(key);
  Engine::Log().error("{} in {} cannot be used ({}); kept it under \"{}\", {}", key, store.File().string(), why,
                      aside, instead);
}
