#pragma once

#include "server/BaseAPI.h"
#include "server/IServerOperation.h"
#include "wire/RoomModel.h"
#include "wire/SendLoginMsgModel.h"

#include <memory>
#include <vector>

struct PendingVisitModel;
struct PlayerDataModel;
struct RoomInfoMsgModel;

/// POST "user/login": the login record; plain both ways.
class ApiLogin : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(const SendLoginMsgModel& login);
};

/// POST "play/dataDownload" {"userIds": [...]}; the answer is encoded.
class ApiGetUser : public BaseAPI {
 public:
  explicit ApiGetUser(Engine::GameObject* host) : BaseAPI(host) { isEncode = true; }
  void Request(const ServerArgs& ids);
};

/// POST "play/dataUpload?userId={id}", body encoded {"data": player record}.
class ApiSaveUser : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(const PlayerDataModel& player);
};

/// GET "play/getRoomList"; the answer is encoded.
class ApiGetGameRoomList : public BaseAPI {
 public:
  explicit ApiGetGameRoomList(Engine::GameObject* host) : BaseAPI(host) { isEncode = true; }
  void Request();
};

/// POST "play/getRoomDataByIds" {"roomInfo": [{"roomId", "isLock"}]}; the answer is encoded.
class ApiGetRoomInfoByID : public BaseAPI {
 public:
  explicit ApiGetRoomInfoByID(Engine::GameObject* host) : BaseAPI(host) { isEncode = true; }
  void Request(const ServerArgs& args);
  /// Id i with flag i. A flag that is not a boolean, or fewer flags than ids, locks nothing.
  static std::vector<RoomInfoMsgModel> GetRooms(const ServerArgs& args);
};

/// POST "play/getRoomBallDataByIds" {"roomInfo": [{"roomId"}]}; the answer is encoded.
class ApiGetRoomBallInfoById : public BaseAPI {
 public:
  explicit ApiGetRoomBallInfoById(Engine::GameObject* host) : BaseAPI(host) { isEncode = true; }
  void Request(const ServerArgs& args);
};

/// POST "play/roomDataUpload?roomId={id}", body encoded {"data": room record}.
class ApiUploadRoomData : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(const RoomModel& room);
};

/// POST "play/roomBallDataUpload?roomId={id}", body encoded {"data": rack}. Only a whole rack
/// is sent: a missing or partial one fails the call, so it never replaces a stored rack.
class ApiUploadRoomBallData : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(const ServerArgs& args);
};

/// GET "play/topRanking?userId={id}&type={type}"; the answer is encoded.
class ApiRankUser : public BaseAPI {
 public:
  explicit ApiRankUser(Engine::GameObject* host) : BaseAPI(host) { isEncode = true; }
  void Request(int32_t userId, int32_t type);
};

/// GET "play/getRoomReplay?roomId={0}": the plain answer's "data"."replay" is the replay record
/// stored with the room's rack (text), or null.
class ApiGetRoomReplay : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(int32_t roomId);
};

/// POST "play/visitUpload", body encoded {"data": the whole visit}: the rack and the room record a
/// visit left, stored together once per visit id; the plain answer's "data" names that id.
class ApiUploadVisit : public BaseAPI {
 public:
  using BaseAPI::BaseAPI;
  void Request(const PendingVisitModel& visit);
};
