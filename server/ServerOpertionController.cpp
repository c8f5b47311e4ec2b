/*
 * Turns operation codes into web requests and hands the parsed answers to the sender's completion.
 * Send puts most codes on the event bus, where this component's own handlers pick them up while it
 * is enabled; EndVisit and GetRoomReplay skip the bus and call their methods directly. A handler
 * unpacks the event, creates an API object, sets its callbacks and only then starts the request.
 * Many answers pass through Decode, Lists and GetArrData in turn, inside Guard. Two maps keyed by
 * room id hold room records back while a ball upload for the same room is running.
 */
#include "server/ServerOpertionController.h"

#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/events/EventDistribute.h"
#include "platform/Platform.h"
#include "server/PendingVisitModel.h"
#include "server/WebApiCalls.h"
#include "wire/RankUserDataModel.h"
#include "wire/RecordJson.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"
#include "wire/ValueRead.h"

#include <stdexcept>
#include <utility>

using Reg::AppEvent;
using Reg::AppEventType;
using Reg::EventDistribute;

namespace {

// What a handler needs from an event: the argument, still untyped, and the completion to run. An
// empty callBack is allowed, so handlers test it before calling.
struct Pair {
  std::any item0;
  ServerCallBack callBack;
};

/// The two items of a pair event; an empty completion when item 1 holds none.
Pair ReadPair(const AppEvent& evt) {
  Pair pair;
  const auto* multi = std::any_cast<std::shared_ptr<Reg::MultValue>>(&evt.value);
  if (!multi || !*multi) return pair;
  const auto& objs = (*multi)->objs;
  if (!objs.empty()) pair.item0 = objs[0];
  // The cast needs exactly ServerCallBack; another type in the second slot leaves the completion
  // empty and does not throw.
  if (objs.size() > 1) {
    if (const auto* call = std::any_cast<ServerCallBack>(&objs[1])) pair.callBack = *call;
  }
  return pair;
}

// An event value that is not an argument list gives an empty list, so handlers check the size
// before they index.
ServerArgs ArgsOf(const std::any& value) {
  if (const auto* args = std::any_cast<ServerArgs>(&value)) return *args;
  return {};
}

/// Runs `read`, logging (and swallowing) what a malformed answer throws: a bad answer fails the
/// call, never the game.
template <class F>
void Guard(const char* what, F&& read) {
  // The completions of most handlers run inside read too, so an exception from a sender's callback
  // also ends here and is logged as an unreadable answer.
  try {
    read();
  } catch (const std::exception& e) {
    Engine::Log().warn("{}: the answer cannot be read ({}); no completion", what, e.what());
  }
}

}  // namespace

void ServerOpertionController::Awake() { Engine::DontDestroyOnLoad(GetGameObject()); }

// The one list of events and their handlers. OnEnable and OnDisable both expand it, so an entry
// added here is subscribed and unsubscribed alike.
#define CUEHALL_ONLINE_HANDLERS(X)                                       \
  X(AppEventType::USER_LOGIN, &ServerOpertionController::OnUserLogin)    \
  X(AppEventType::SAVE_USER_INFO, &ServerOpertionController::OnSaveUserInfo) \
  X(AppEventType::GET_USER_INFO, &ServerOpertionController::OnGetUserInfo) \
  X(AppEventType::UPLOAD_ROOM_DATA, &ServerOpertionController::OnUploadRoomData) \
  X(AppEventType::GET_ROOM_DATA, &ServerOpertionController::OnGetRoomData) \
  X(AppEventType::GET_ROOMLIST_INFO, &ServerOpertionController::OnGetRoomListInfo) \
  X(AppEventType::UPLOAD_ROOM_BALL_DATA, &ServerOpertionController::OnUploadRoomBallData) \
  X(AppEventType::GET_ROOM_Data_INFO_BY_ID, &ServerOpertionController::OnGetRoomDataInfoById) \
  X(AppEventType::GET_RANK_USER_LIST, &ServerOpertionController::OnGetRankUserList)

void ServerOpertionController::OnEnable() {
#define CUEHALL_ADD(type, method) EventDistribute::AddLintener(type, Reg::Callback::Create(this, method));
  CUEHALL_ONLINE_HANDLERS(CUEHALL_ADD)
#undef CUEHALL_ADD
}

void ServerOpertionController::OnDisable() {
// Each removal has its own try block, so an event whose listener is already gone does not stop the
// removals after it.
#define CUEHALL_REMOVE(type, method)                                          \
  try {                                                                       \
    EventDistribute::RemoveLister(type, Reg::Callback::Create(this, method)); \
  } catch (const std::out_of_range&) {                                        \
  }
  CUEHALL_ONLINE_HANDLERS(CUEHALL_REMOVE)
#undef CUEHALL_REMOVE
}

void ServerOpertionController::Send(EProtocol p, ServerCallBack callBack, ServerArgs o) {
  // Copied before the switch, because several cases move o away. With no arguments it stays empty,
  // the handler's cast then fails, and the request is logged as not sent.
  const std::any first = o.empty() ? std::any() : o[0];
  // The shape of the event differs by code: login and UpRoom carry the first argument alone,
  // GetRoomList carries just the callback, and the other bus events carry the whole argument list.
  // A handler has to unpack the same shape that is sent here.
  switch (p) {
    case EProtocol::CreatePlayer:
      return EventDistribute::DisposeEvent(AppEventType::USER_LOGIN, first, std::move(callBack));
    case EProtocol::SavePlayer:
      return EventDistribute::DisposeEvent(AppEventType::SAVE_USER_INFO, std::move(o), std::move(callBack));
    case EProtocol::GetPlayer:
      return EventDistribute::DisposeEvent(AppEventType::GET_USER_INFO, std::move(o), std::move(callBack));
    case EProtocol::GetRoomList:
      return EventDistribute::DisposeEvent(AppEventType::GET_ROOMLIST_INFO, std::move(callBack));
    case EProtocol::UpRoom:
      return EventDistribute::DisposeEvent(AppEventType::UPLOAD_ROOM_DATA, first, std::move(callBack));
    case EProtocol::GetRoomBall:
      return EventDistribute::DisposeEvent(AppEventType::GET_ROOM_Data_INFO_BY_ID, std::move(o), std::move(callBack));
    case EProtocol::SaveRoomBall:
      return EventDistribute::DisposeEvent(AppEventType::UPLOAD_ROOM_BALL_DATA, std::move(o), std::move(callBack));
    case EProtocol::GetRoom:
      return EventDistribute::DisposeEvent(AppEventType::GET_ROOM_DATA, std::move(o), std::move(callBack));
    case EProtocol::GetRankUserList:
      return EventDistribute::DisposeEvent(AppEventType::GET_RANK_USER_LIST, std::move(o), std::move(callBack));
    case EProtocol::EndVisit:
      return UploadVisit(o, std::move(callBack));
    case EProtocol::GetRoomReplay:
      return GetRoomReplay(o, std::move(callBack));
  }
}

std::optional<nlohmann::json> ServerOpertionController::GetData(const nlohmann::json& data, const std::string& key) {
  // A member that is present but null comes back as a JSON null, not as nullopt, so callers that
  // care have to test for both.
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  if (it->is_string()) {
    // A member may carry its value as JSON text.
    auto inner = nlohmann::json::parse(it->get<std::string>(), nullptr, false);
    // Only text that holds an object or array is unwrapped. The text {"id":3} becomes an object,
    // while "12" stays a string although it parses as a number; ReadUserId relies on getting such
    // text unchanged.
    if (!inner.is_discarded() && (inner.is_object() || inner.is_array())) return inner;
  }
  return *it;
}

std::optional<nlohmann::json> ServerOpertionController::GetData(const std::string& data, const std::string& key) {
  auto parsed = nlohmann::json::parse(data, nullptr, false);
  // Parsing runs with exceptions off, so text that is not JSON gives none here instead of
  // throwing.
  if (parsed.is_discarded()) return std::nullopt;
  return GetData(parsed, key);
}

template <class T>
std::optional<std::vector<T>> ServerOpertionController::GetArrData(const nlohmann::json& data, const std::string& key) {
  if (!data.is_array()) return std::nullopt;
  std::vector<T> out;
  for (const auto& element : data) {
    auto member = GetData(element, key);
    // One element without the member, or with null in it, rejects the whole array rather than
    // shortening the result. A value that cannot convert to T throws from get and is left to the
    // caller's Guard.
    if (!member || member->is_null()) return std::nullopt;
    out.push_back(member->template get<T>());
  }
  return out;
}

template <class T>
std::optional<std::vector<std::shared_ptr<std::vector<std::shared_ptr<T>>>>> ServerOpertionController::GetBallArrData(
    const nlohmann::json& data, const std::string& key) {
  if (!data.is_array()) return std::nullopt;
  std::vector<std::shared_ptr<std::vector<std::shared_ptr<T>>>> out;
  for (const auto& element : data) {
    auto member = GetData(element, key);
    if (!member) return std::nullopt;
    // A null keeps its place in the result, so positions still match the answer:
    // [{"info":null},{"info":[ball]}] gives a null pointer followed by a list of one.
    if (member->is_null()) {
      out.push_back(nullptr);
      continue;
    }
    if (!member->is_array()) return std::nullopt;
    auto list = std::make_shared<std::vector<std::shared_ptr<T>>>();
    // A single record that does not read throws and drops the whole answer, not just that record.
    for (const auto& item : *member) list->push_back(std::make_shared<T>(item.template get<T>()));
    out.push_back(std::move(list));
  }
  return out;
}

std::optional<std::string> ServerOpertionController::Decode(const std::string& answer, const char* what) {
  // An empty result is taken as a failed decode, so an empty text never reaches the JSON parser
  // from here.
  std::string json = Platform::API().eud(answer);
  if (json.empty()) {
    Engine::Log().warn("{}: the answer does not decode; no completion", what);
    return std::nullopt;
  }
  return json;
}

std::optional<nlohmann::json> ServerOpertionController::Lists(const std::string& answer, const char* what) {
  const auto data = GetData(answer, "data");
  // "data" may itself be JSON text; GetData unwraps it before "lists" is looked up. The type of
  // "lists" is not tested here, as GetArrData and GetBallArrData refuse anything but an array.
  const auto lists = data ? GetData(*data, "lists") : std::nullopt;
  if (!lists) {
    Engine::Log().warn("{}: the answer has no \"data\".\"lists\"; no completion", what);
    return std::nullopt;
  }
  return lists;
}

namespace {
/// A new API object of type Api hosted by `host`, with the given error log.
template <class Api>
std::shared_ptr<Api> MakeApi(Engine::GameObject* host, const char* what) {
  auto api = std::make_shared<Api>(host);
  // The lambda keeps the bare pointer, so what has to outlive the request; the callers pass string
  // literals. A handler that needs more than a log line on failure replaces OnError afterwards, as
  // GetRoomReplay does.
  api->OnError = [what](const std::string& text, int32_t code) {
    Engine::Log().warn("{} failed: {} (code {})", what, text, code);
  };
  return api;
}

// Takes the id as text or as a number. If neither conversion gives a value, the throw reaches the
// Guard in OnUserLogin and no completion runs.
int32_t ReadUserId(const nlohmann::json& value) {
  if (value.is_string()) {
    if (auto id = ValueRead::ParseInt32(value.get<std::string>())) return *id;
  } else if (auto id = ValueRead::WholeInt32(value)) {
    return *id;
  }
  throw RecordJson::Error("'userId' is not a 32-bit integer");
}
}  // namespace

void ServerOpertionController::OnUserLogin(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  // The cast asks for this exact pointer type, and a null pointer inside it is refused as well,
  // since Request needs a record to refer to.
  const auto* login = std::any_cast<std::shared_ptr<SendLoginMsgModel>>(&pair.item0);
  if (!login || !*login) {
    Engine::Log().warn("CreatePlayer without a login record: not sent");
    return;
  }
  auto api = MakeApi<ApiLogin>(GetGameObject(), "login");
  // This answer is read as plain JSON, without the Decode step that the list requests use. The
  // completion receives the id as an int32_t.
  api->OnSuccess = [callBack = pair.callBack](const std::string& answer) {
    Guard("login", [&] {
      const auto data = GetData(answer, "data");
      const auto userId = data ? GetData(*data, "userId") : std::nullopt;
      if (!userId) throw RecordJson::Error("no \"data\".\"userId\"");
      const int32_t id = ReadUserId(*userId);
      Engine::Log().info("login: user id {}", id);
      if (callBack) callBack(EProtocol::CreatePlayer, id);
    });
  };
  api->Request(**login);
}

void ServerOpertionController::OnSaveUserInfo(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  const ServerArgs args = ArgsOf(pair.item0);
  const auto* player = args.empty() ? nullptr : std::any_cast<std::shared_ptr<PlayerDataModel>>(&args[0]);
  if (!player || !*player) return;
  auto api = std::make_shared<ApiSaveUser>(GetGameObject());
  api->OnError = [](const std::string& text, int32_t code) {
    Engine::Log().warn("Msg:{}   code:{}", text, code);
  };
  // The answer is only logged; for SavePlayer the sender's completion is not called.
  api->OnSuccess = [](const std::string& answer) { Engine::Log().debug("{}", answer); };
  api->Request(**player);
}

void ServerOpertionController::OnGetUserInfo(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  auto api = std::make_shared<ApiGetUser>(GetGameObject());
  api->OnSuccess = [callBack = pair.callBack](const std::string& answer) {
    Guard("GetPlayer", [&] {
      const auto json = Decode(answer, "GetPlayer");
      // Each step runs only if the one before gave a value, so a failure in Decode or Lists,
      // already logged there, falls through to the return below.
      const auto lists = json ? Lists(*json, "GetPlayer") : std::nullopt;
      const auto infos = lists ? GetArrData<nlohmann::json>(*lists, "info") : std::nullopt;
      if (!infos) return;
      std::vector<std::shared_ptr<PlayerDataModel>> players;
      for (const auto& info : *infos) players.push_back(PlayerDataModel::FromJson(info));
      if (callBack) callBack(EProtocol::GetPlayer, std::move(players));
    });
  };
  api->Request(ArgsOf(pair.item0));
}

void ServerOpertionController::OnUploadRoomData(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  const auto* room = std::any_cast<std::shared_ptr<RoomModel>>(&pair.item0);
  if (!room || !*room) {
    Engine::Log().warn("UpRoom without a room record: not sent");
    return;
  }
  auto api = MakeApi<ApiUploadRoomData>(GetGameObject(), "UpRoom");
  api->OnSuccess = [callBack = pair.callBack](const std::string&) {
    if (callBack) callBack(EProtocol::UpRoom, std::string("成功"));
  };
  // The closure holds the API object, which keeps it alive while the request waits. It shares the
  // room record rather than copying it, so a delayed request sends the values the record has at
  // that later time.
  auto send = [api, record = *room] { api->Request(*record); };
  // While a ball upload for this room is running, the request is queued and RackDone starts it.
  // Uploads for other rooms do not delay it.
  if (racksInFlight_[(*room)->id] > 0) {
    waitingForRack_[(*room)->id].push_back(std::move(send));
    return;
  }
  send();
}

void ServerOpertionController::RackDone(int32_t roomId) {
  // With two uploads running for a room, the first to finish takes the count from 2 to 1 and
  // returns; the second takes it to 0 and releases the queue.
  if (--racksInFlight_[roomId] > 0) return;
  racksInFlight_.erase(roomId);
  // The queue is moved out and both map entries are erased before anything is sent, so the loop
  // does not depend on the maps if a request leads back into this class. Requests start in the
  // order they were queued.
  auto waiting = std::move(waitingForRack_[roomId]);
  waitingForRack_.erase(roomId);
  for (auto& send : waiting) send();
}

namespace {
std::vector<std::shared_ptr<RoomModel>> ReadRooms(const std::vector<nlohmann::json>& infos) {
  std::vector<std::shared_ptr<RoomModel>> rooms;
  for (const auto& info : infos) rooms.push_back(std::make_shared<RoomModel>(info.get<RoomModel>()));
  return rooms;
}
}  // namespace

void ServerOpertionController::OnGetRoomData(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  auto api = MakeApi<ApiGetRoomInfoByID>(GetGameObject(), "GetRoom");
  api->OnSuccess = [callBack = pair.callBack](const std::string& answer) {
    Guard("GetRoom", [&] {
      const auto json = Decode(answer, "GetRoom");
      if (!json) return;
      const auto data = GetData(*json, "data");
      if (!data) {
        Engine::Log().warn("GetRoom: the answer has no \"data\"; no completion");
        return;
      }
      std::string text = data->dump();
      // Repeated removal finds data made of nothing but empty arrays: [[]] shrinks to [] and then
      // to an empty text. Only this test uses the stripped text; the parsing below reads data
      // itself.
      for (size_t at; (at = text.find("[]")) != std::string::npos;) text.erase(at, 2);
      if (text.empty() || data->is_null()) {
        // Having no such room is a valid answer, so the sender gets an empty list instead of
        // waiting in vain. An answer without "data" at all gets no completion.
        if (callBack) callBack(EProtocol::GetRoom, std::vector<std::shared_ptr<RoomModel>>{});
        return;
      }
      const auto lists = GetData(*data, "lists");
      const auto infos = lists ? GetArrData<nlohmann::json>(*lists, "info") : std::nullopt;
      if (!infos) {
        Engine::Log().warn("GetRoom: the answer has no \"lists\" of \"info\"; no completion");
        return;
      }
      if (callBack) callBack(EProtocol::GetRoom, ReadRooms(*infos));
    });
  };
  api->Request(ArgsOf(pair.item0));
}

void ServerOpertionController::OnGetRoomListInfo(const AppEvent& evt) {
  ServerCallBack callBack;
  // This event's value is the callback itself, not a pair, so ReadPair would find nothing in it.
  if (const auto* call = std::any_cast<ServerCallBack>(&evt.value)) callBack = *call;
  auto api = MakeApi<ApiGetGameRoomList>(GetGameObject(), "GetRoomList");
  api->OnSuccess = [callBack](const std::string& answer) {
    Guard("GetRoomList", [&] {
      const auto json = Decode(answer, "GetRoomList");
      const auto lists = json ? Lists(*json, "GetRoomList") : std::nullopt;
      const auto infos = lists ? GetArrData<nlohmann::json>(*lists, "info") : std::nullopt;
      if (!infos) return;
      if (callBack) callBack(EProtocol::GetRoomList, ReadRooms(*infos));
    });
  };
  api->Request();
}

void ServerOpertionController::OnUploadRoomBallData(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  const ServerArgs args = ArgsOf(pair.item0);
  const int32_t* roomId = args.empty() ? nullptr : std::any_cast<int32_t>(&args[0]);
  // An upload whose first argument is not an int32_t is counted under -1, so that the increment
  // here and the RackDone later use the same key.
  const int32_t id = roomId ? *roomId : -1;
  // Counted before the request starts, so that an UpRoom sent from now on is queued, and so that a
  // request that ends at once finds a count to take down.
  ++racksInFlight_[id];
  auto api = std::make_shared<ApiUploadRoomBallData>(GetGameObject());
  // The callbacks can run after this method has returned, so they reach the component through this
  // reference and test it before touching the maps.
  auto self = Engine::Ref<ServerOpertionController>(this);
  api->OnError = [self, id](const std::string& text, int32_t code) {
    Engine::Log().warn("SaveRoomBall failed: {} (code {})", text, code);
    // A failed upload counts as finished too; otherwise the room records queued behind it would
    // never be sent.
    if (auto* me = self.Get()) me->RackDone(id);
  };
  api->OnSuccess = [self, id, callBack = pair.callBack](const std::string&) {
    // The completion runs before RackDone. If it sends UpRoom for the same room, the count is
    // still above 0, the record is queued, and the RackDone below releases it once no other upload
    // for the room is running.
    if (callBack) callBack(EProtocol::SaveRoomBall, std::any());
    Engine::Log().info("success");
    if (auto* me = self.Get()) me->RackDone(id);
  };
  api->Request(args);
}

void ServerOpertionController::OnGetRoomDataInfoById(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  auto api = std::make_shared<ApiGetRoomBallInfoById>(GetGameObject());
  api->OnError = [](const std::string& text, int32_t code) {
    Engine::Log().warn("GetRoomBall failed: {} (code {})", text, code);
  };
  api->OnSuccess = [callBack = pair.callBack](const std::string& answer) {
    Guard("GetRoomBall", [&] {
      const auto json = Decode(answer, "GetRoomBall");
      const auto lists = json ? Lists(*json, "GetRoomBall") : std::nullopt;
      // The completion gets one list per element of "lists", and an entry is a null pointer where
      // "info" was null, so receivers have to test each one.
      const auto racks = lists ? GetBallArrData<RoomBallModel>(*lists, "info") : std::nullopt;
      if (!racks) return;
      if (callBack) callBack(EProtocol::GetRoomBall, *racks);
    });
  };
  api->Request(ArgsOf(pair.item0));
}

void ServerOpertionController::OnGetRankUserList(const AppEvent& evt) {
  Pair pair = ReadPair(evt);
  const ServerArgs args = ArgsOf(pair.item0);
  // Both casts need exactly int32_t; a value stored as another integer type gives a null pointer
  // and the request is not sent.
  const int32_t* userId = args.size() > 0 ? std::any_cast<int32_t>(&args[0]) : nullptr;
  const int32_t* type = args.size() > 1 ? std::any_cast<int32_t>(&args[1]) : nullptr;
  if (!userId || !type) {
    Engine::Log().warn("GetRankUserList takes a user id and a ranking type: not sent");
    return;
  }
  auto api = MakeApi<ApiRankUser>(GetGameObject(), "GetRankUserList");
  api->OnSuccess = [callBack = pair.callBack](const std::string& answer) {
    Guard("GetRankUserList", [&] {
      const auto json = Decode(answer, "GetRankUserList");
      if (!json) return;
      const auto data = GetData(*json, "data");
      const auto lists = data ? GetData(*data, "lists") : std::nullopt;
      const auto entries = lists ? GetArrData<RankUserDataModel>(*lists, "info") : std::nullopt;
      if (!entries) {
        Engine::Log().warn("GetRankUserList: the answer has no \"data\".\"lists\"; no completion");
        return;
      }
      RankUserList result;
      for (const auto& entry : *entries) result.lists.push_back(std::make_shared<RankUserDataModel>(entry));
      // The "user" member is optional: when it is absent or not an object, the list is still
      // delivered. Reading *data is valid here because entries could not exist without it.
      if (const auto user = GetData(*data, "user"); user && user->is_object()) {
        result.user = std::make_shared<RankUserDataModel>(user->get<RankUserDataModel>());
      }
      if (callBack) callBack(EProtocol::GetRankUserList, std::move(result));
    });
  };
  api->Request(*userId, *type);
}

void ServerOpertionController::GetRoomReplay(const ServerArgs& args, ServerCallBack callBack) {
  const int32_t* roomId = args.empty() ? nullptr : std::any_cast<int32_t>(&args[0]);
  if (!roomId) {
    Engine::Log().warn("GetRoomReplay takes a room id: not sent");
    return;
  }
  auto api = MakeApi<ApiGetRoomReplay>(GetGameObject(), "GetRoomReplay");
  // A server that does not keep replays (or no answer): the player hears there is none to watch.
  api->OnError = [callBack](const std::string& text, int32_t code) {
    Engine::Log().warn("GetRoomReplay failed: {} (code {}); no replay", text, code);
    if (callBack) callBack(EProtocol::GetRoomReplay, std::string());
  };
  // The callback is moved only now, after OnError took its copy; the other order would leave the
  // failure path with an empty callback.
  api->OnSuccess = [callBack = std::move(callBack)](const std::string& answer) {
    Guard("GetRoomReplay", [&] {
      const auto data = GetData(answer, "data");
      // Uses find and not GetData, which would turn a replay whose text is JSON into an object and
      // so fail the string test below. The default iterator is never compared, because is_object
      // is tested again first.
      const auto replay = data && data->is_object() ? data->find("replay") : nlohmann::json::const_iterator{};
      std::string text;
      if (data && data->is_object() && replay != data->end() && replay->is_string()) text = replay->get<std::string>();
      // Also runs with an empty text when the answer holds no replay string, the same result the
      // failure path gives.
      if (callBack) callBack(EProtocol::GetRoomReplay, std::move(text));
    });
  };
  api->Request(*roomId);
}

void ServerOpertionController::UploadVisit(const ServerArgs& args, ServerCallBack callBack) {
  const auto* visit = args.empty() ? nullptr : std::any_cast<std::shared_ptr<PendingVisitModel>>(&args[0]);
  if (!visit || !*visit) {
    Engine::Log().warn("EndVisit without a visit record: not sent");
    return;
  }
  auto api = MakeApi<ApiUploadVisit>(GetGameObject(), "EndVisit");
  // The id is copied when the request is made, so the answer is compared with the visit that was
  // sent even if the record changes meanwhile.
  api->OnSuccess = [callBack = std::move(callBack), id = (*visit)->id](const std::string& answer) {
    Guard("EndVisit", [&] {
      const auto data = GetData(answer, "data");
      const auto named = data ? GetData(*data, "id") : std::nullopt;
      // Only an answer that repeats the id as a string counts as receipt. Without it the
      // completion does not run, and the sender must not take the visit as delivered.
      if (!named || !named->is_string() || named->get<std::string>() != id) {
        Engine::Log().warn("EndVisit: the answer does not name visit {}; it is sent again later", id);
        return;
      }
      // Not applied: the room moved on under another player since (a lock that expired). The
      // server will never take this visit, so it is acknowledged all the same.
      const auto applied = data->find("applied");
      // Only an explicit false is logged; an absent "applied" counts as stored. The completion
      // runs in both cases. The lookup is valid because named could only be found in an object.
      if (applied != data->end() && applied->is_boolean() && !applied->get<bool>()) {
        Engine::Log().info("visit {}: the server keeps a later state of the room; this visit is not stored there", id);
      }
      if (callBack) callBack(EProtocol::EndVisit, id);
    });
  };
  api->Request(**visit);
}
