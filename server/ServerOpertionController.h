#pragma once

#include "engine/core/Component.h"
#include "server/IServerOperation.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Reg {
struct AppEvent;
}

/// The online server operation: every code becomes an event on the bus, and this component's
/// own handlers turn those events into web API calls (server/WebApiCalls.h) and complete the
/// sender with the answer in the shape the offline server gives. Completions run on success
/// only; a failure is logged, and the senders' own time-outs give the player a way out.
///
/// GetRankUserList takes (user id, ranking type) and completes with a RankUserList.
class ServerOpertionController : public Engine::Component, public IServerOperation {
 public:
  uint32_t FrameHooks() const override { return 0; }
  /// Keeps this object across scene loads.
  void Awake() override;
  /// One handler per event while enabled.
  void OnEnable() override;
  void OnDisable() override;

  void Send(EProtocol p, ServerCallBack callBack, ServerArgs o) override;

  /// The member `key` of the JSON text `data`, a JSON string holding an object or array read
  /// as that value; none when `data` is not an object or has no such member.
  static std::optional<nlohmann::json> GetData(const std::string& data, const std::string& key);
  static std::optional<nlohmann::json> GetData(const nlohmann::json& data, const std::string& key);
  /// For each element of the array `data`, its member `key` read as T; none when `data` is not
  /// an array or an element lacks the member or does not read as T.
  template <class T>
  static std::optional<std::vector<T>> GetArrData(const nlohmann::json& data, const std::string& key);
  /// For each element of `data`, its member `key` read as a list of T records (a null member is
  /// an absent list).
  template <class T>
  static std::optional<std::vector<std::shared_ptr<std::vector<std::shared_ptr<T>>>>> GetBallArrData(
      const nlohmann::json& data, const std::string& key);

  /// "data"."lists" of an answer text; none (logged) when either is missing.
  static std::optional<nlohmann::json> Lists(const std::string& answer, const char* what);
  /// The JSON of an encoded answer; none (logged) when it does not decode.
  static std::optional<std::string> Decode(const std::string& answer, const char* what);

 private:
  void OnUserLogin(const Reg::AppEvent& evt);
  void OnSaveUserInfo(const Reg::AppEvent& evt);
  void OnGetUserInfo(const Reg::AppEvent& evt);
  void OnUploadRoomData(const Reg::AppEvent& evt);
  void OnGetRoomData(const Reg::AppEvent& evt);
  void OnGetRoomListInfo(const Reg::AppEvent& evt);
  void OnUploadRoomBallData(const Reg::AppEvent& evt);
  void OnGetRoomDataInfoById(const Reg::AppEvent& evt);
  void OnGetRankUserList(const Reg::AppEvent& evt);
  /// EndVisit: the whole visit in one request; completes with the visit's id once the server
  /// has it (stored now, or before under the same id).
  void UploadVisit(const ServerArgs& args, ServerCallBack callBack);
  void GetRoomReplay(const ServerArgs& args, ServerCallBack callBack);

  /// A room's record goes up only after its rack: the server stores the rack with the record,
  /// so an UpRoom sent while the room's SaveRoomBall is on its way waits for it.
  void RackDone(int32_t roomId);
  std::map<int32_t, int> racksInFlight_;
  std::map<int32_t, std::vector<std::function<void()>>> waitingForRack_;
};
