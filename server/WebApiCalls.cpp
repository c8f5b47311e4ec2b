/*
 * Turns typed arguments into HTTP requests for the game's web API and hands them to the inherited
 * SendRequest. Queries carry plain JSON or URL parameters, while the player, room, rack and visit
 * uploads first wrap their record as {"data": ...} and encode it through the platform layer. An
 * upload that cannot be encoded ends in Fail before a request is built. Calls that take ServerArgs
 * unpack std::any values by exact type, and each has its own rule for a value of another type.
 */
#include "server/WebApiCalls.h"

#include "data/PlayerDataModel.h"
#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomInfoMsgModel.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kJson = "application/json";

/// A POST of `body` as it is.
HttpClientBuilder Post(const std::string& path, std::string body) {
  HttpClientBuilder builder;
  builder.Path(path).Method(HttpMethod::Post).Body(std::move(body)).ContentType(kJson);
  return builder;
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
// exact: an int64_t or a string inside the any also gives null. The result points into `value`, so
// it must not outlive it.
const int32_t* AsInt(const std::any& value) { return std::any_cast<int32_t>(&value); }

}  // namespace

void ApiLogin::Request(const SendLoginMsgModel& login) {
  nlohmann::ordered_json body;
  body["authType"] = login.authType;
  // Any other authType sends a body with that one field alone.
  if (login.authType == 3) {
    body["uniqId"] = login.uniqId;
    body["firstName"] = login.firstName;
    body["lastName"] = login.lastName;
    body["email"] = login.email;
    body["profileUrl"] = login.profileUrl;
  }
  const std::string text = body.dump();
  Engine::Log().debug("Upload body:{}", text);
  SendRequest(Post("user/login", text));
}

void ApiGetUser::Request(const ServerArgs& ids) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& id : ids) {
    if (const int32_t* value = AsInt(id)) {
      list.push_back(*value);
    } else {
      // A value that is not an int32_t keeps its place as null: the ids 7, "x", 9 become
      // [7,null,9].
      list.push_back(nullptr);
    }
  }
  nlohmann::ordered_json body;
  body["userIds"] = list;
  const std::string text = body.dump();
  Engine::Log().debug("{}", text);
  SendRequest(Post("play/dataDownload", text));
}

namespace {
/// `eudd` of {"data": payload}; empty when the native layer cannot encode it.
std::string EncodedData(const nlohmann::ordered_json& payload) {
  // The payload is wrapped before encoding, so the encoded text covers the whole {"data": ...}
  // object and not just the record.
  nlohmann::ordered_json body;
  body["data"] = payload;
  return Platform::API().eudd(body.dump());
}
}  // namespace

void ApiSaveUser::Request(const PlayerDataModel& player) {
  const nlohmann::ordered_json record = player.ToJson();
  Engine::Log().debug("Upload body:{}", record.dump());
  const std::string encoded = EncodedData(record);
  Engine::Log().debug("encode:   {}", encoded);
  // An empty text means the encoding failed; returning here keeps an empty body from being posted.
  if (encoded.empty()) return Fail("encode fail", 1);
  HttpClientBuilder builder = Post("play/dataUpload", encoded);
  // The id travels as a URL parameter, outside the encoded body.
  builder.Param("userId", std::to_string(player.id));
  SendRequest(std::move(builder));
}

void ApiGetGameRoomList::Request() {
  HttpClientBuilder builder;
  builder.Path("play/getRoomList").Method(HttpMethod::Get);
  SendRequest(std::move(builder));
}

std::vector<RoomInfoMsgModel> ApiGetRoomInfoByID::GetRooms(const ServerArgs& args) {
  std::vector<int32_t> ids;
  std::vector<bool> flags;
  if (!args.empty()) {
    // The first argument may be a list of ids or a single id. A single value of another type
    // becomes id 0, and no arguments give an empty result.
    if (const auto* list = std::any_cast<std::vector<int32_t>>(&args[0])) {
      ids = *list;
    } else {
      const int32_t* one = AsInt(args[0]);
      ids.push_back(one ? *one : 0);
    }
  }
  if (args.size() > 1) {
    if (const auto* list = std::any_cast<std::vector<bool>>(&args[1])) {
      flags = *list;
    } else {
      // A null cast counts as false, so a flag of the wrong type still fills its position.
      const bool* one = std::any_cast<bool>(&args[1]);
      flags.push_back(one && *one);
    }
  }
  // Flags apply all together or not at all. Ids {4, 9} with flags {true} leave both rooms
  // unlocked, while {true, false, true} locks 4 and ignores the third flag. The test also keeps
  // flags[i] within range, as && skips the read when the flags are too few.
  const bool flagsFit = flags.size() >= ids.size();
  std::vector<RoomInfoMsgModel> entries;
  for (size_t i = 0; i < ids.size(); ++i) entries.emplace_back(ids[i], flagsFit && flags[i]);
  return entries;
}

void ApiGetRoomInfoByID::Request(const ServerArgs& args) {
  nlohmann::ordered_json rooms = nlohmann::ordered_json::array();
  for (const auto& entry : GetRooms(args)) rooms.push_back(entry);
  nlohmann::ordered_json body;
  body["roomInfo"] = rooms;
  const std::string text = body.dump();
  Engine::Log().debug("{}", text);
  SendRequest(Post("play/getRoomDataByIds", text));
}

void ApiGetRoomBallInfoById::Request(const ServerArgs& args) {
  nlohmann::ordered_json rooms = nlohmann::ordered_json::array();
  for (const auto& arg : args) {
    const int32_t* id = AsInt(arg);
    nlohmann::ordered_json entry;
    // A value that is not an int32_t is asked for as room 0, not as null as in ApiGetUser.
    entry["roomId"] = id ? *id : 0;
    rooms.push_back(entry);
  }
  nlohmann::ordered_json body;
  body["roomInfo"] = rooms;
  const std::string text = body.dump();
  Engine::Log().debug("{}", text);
  SendRequest(Post("play/getRoomBallDataByIds", text));
}

void ApiUploadRoomData::Request(const RoomModel& room) {
  const nlohmann::ordered_json record = room;
  Engine::Log().debug("Upload body:{}", record.dump());
  const std::string encoded = EncodedData(record);
  if (encoded.empty()) return Fail("encode fail", 1);
  HttpClientBuilder builder = Post("play/roomDataUpload", encoded);
  builder.Param("roomId", std::to_string(room.id));
  SendRequest(std::move(builder));
}

void ApiUploadRoomBallData::Request(const ServerArgs& args) {
  const int32_t* roomId = args.empty() ? nullptr : AsInt(args[0]);
  const auto* rack = args.size() > 1 ? std::any_cast<RoomBallModels>(&args[1]) : nullptr;
  // The order matters: `*rack` is read only after the null test. A missing argument, a wrong type
  // and a partial rack all end here.
  if (!roomId || !rack || !IsWholeRack(*rack)) return Fail("not a whole rack: nothing sent", 0);
  nlohmann::ordered_json balls = nlohmann::ordered_json::array();
  // The rack holds pointers, so each ball is dereferenced to serialize its record.
  for (const auto& ball : *rack) balls.push_back(*ball);
  Engine::Log().debug("{}", balls.dump());
  const std::string encoded = EncodedData(balls);
  if (encoded.empty()) return Fail("encode fail", 1);
  HttpClientBuilder builder = Post("play/roomBallDataUpload", encoded);
  builder.Param("roomId", std::to_string(*roomId));
  SendRequest(std::move(builder));
}

void ApiRankUser::Request(int32_t userId, int32_t type) {
  HttpClientBuilder builder;
  // No method or body is set, so the request goes out with the builder's own default method.
  builder.Path("play/topRanking").Param("userId", std::to_string(userId)).Param("type", std::to_string(type));
  SendRequest(std::move(builder));
}

void ApiGetRoomReplay::Request(int32_t roomId) {
  HttpClientBuilder builder;
  builder.Path("play/getRoomReplay").Param("roomId", std::to_string(roomId));
  SendRequest(std::move(builder));
}

void ApiUploadVisit::Request(const PendingVisitModel& visit) {
  const std::string encoded = EncodedData(visit.ToJson());
  if (encoded.empty()) return Fail("encode fail", 1);
  SendRequest(Post("play/visitUpload", encoded));
}
