#pragma once

#include "engine/core/Component.h"
#include "server/IServerOperation.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Preferences;
}

/// The server on the device: rooms and their racks kept in the preferences, every operation
/// answered one second (game time) after it was sent, in the shapes the online server answers.
///
/// Nothing is held in memory: each operation reads the stored text when its delay ends and
/// writes it back when it changes something, so an operation sees what the ones sent before it
/// did. The delayed steps belong to this component: destroyed before a delay ends, the
/// operation is dropped without completion. The player with id 1 is the device's own player.
///
/// A stored room list or rack that cannot be read is copied aside (as the player record is,
/// "<key>.corrupt-<unix time>"), logged with its key and then treated as absent.
class LocalServerController : public Engine::Component, public IServerOperation {
 public:
  /// The stored rooms: a JSON array of RoomModel, in creation order. A new room takes an id
  /// above every id in use (not its position: records set aside leave gaps).
  static constexpr const char* GetRoomList_Key = "GetRoomList_Key";
  /// Followed by the room id in decimal: the rack last saved for that room.
  static constexpr const char* GetRoomBall_Key_ = "GetRoomBall_Key_";
  static constexpr double DELAY_SECONDS = 1.0;
  /// The device's own player.
  static constexpr int32_t LOCAL_PLAYER_ID = 1;

  static std::string RoomBallKey(int32_t roomId);
  /// Followed by the room id in decimal: the replay record of the visit that left the rack (its
  /// text as a JSON string).
  static constexpr const char* GetRoomReplay_Key_ = "GetRoomReplay_Key_";
  static std::string RoomReplayKey(int32_t roomId);

  uint32_t FrameHooks() const override { return 0; }
  /// Keeps this object across scene loads.
  /// Also stores the visits ended but not yet delivered (the program stopped in between), then
  /// frees the rooms a visit left locked without ending (see FreeAbandonedRooms).
  void Awake() override;

  /// Checks the arguments at once (a misfit throws ServerOperationException with the server's
  /// text, and nothing else happens), then answers after the delay. EndVisit is stored at once,
  /// inside this call (a kill after the visit's payment must find its rack and room stored or
  /// still pending); only its answer waits for the delay. A write that fails tells the player
  /// which file cannot be written (StoreFailureNotice) and the operation is not answered.
  void Send(EProtocol p, ServerCallBack callBack, ServerArgs o) override;
  /// Every operation waits the same delay and reads the store only when it runs.
  bool AnswersInSendOrder() const override { return true; }

  /// Stores the rack and the room record of `visit` and removes it from the pending visits, in
  /// one transaction; does nothing for a record no longer pending (stored already). Returns
  /// whether it stored something. Throws Engine::PreferencesError when the store cannot be written.
  bool ApplyVisit(const PendingVisitModel& visit);

 private:
  using Rooms = std::vector<std::shared_ptr<RoomModel>>;

  static void CheckArguments(EProtocol p, const ServerArgs& o);
  Engine::Routine Delayed(EProtocol p, ServerCallBack callBack, ServerArgs o);
  std::any Perform(EProtocol p, const ServerArgs& o);

  std::any GetPlayer(int32_t id);
  std::any GetRoomList();
  std::any GetRoom(const std::vector<int32_t>& ids, const std::vector<bool>& flags);
  void UpRoom(const RoomModel& room);
  /// On one device no visit runs before the server starts, so a room locked now was left by a
  /// visit that never ended (the window closed, the program stopped before its upload ran): it
  /// would stay shut for good. It is free again, as the last upload left it.
  void FreeAbandonedRooms();
  std::any GetRoomBall(int32_t roomId);
  void SaveRoomBall(int32_t roomId, const RoomBallModels& rack);

  /// The stored rooms; none when the key is absent or its text is not a list (then kept aside).
  /// A record of the list that cannot be read (or repeats an id) is set aside alone, with its
  /// rack, and the list is stored without it; the other rooms stay. Values out of range (a
  /// negative best count, more balls left than a rack holds) read back within range.
  std::optional<Rooms> ReadRooms(Engine::Preferences& store);
  /// An id no stored room has and no stored rack (kept aside or not) was saved under.
  static int32_t NextRoomId(Engine::Preferences& store, const Rooms& rooms);
  void ApplyPendingVisits();
  void WriteRooms(Engine::Preferences& store, const Rooms& rooms);
  /// A fresh room with the given id. A rack still stored under its id belonged to a room of a
  /// list that could not be read: it is kept aside, so the fresh room starts from the break.
  std::shared_ptr<RoomModel> NewRoom(Engine::Preferences& store, int32_t id);
  /// Copies the text of `key` aside, removes `key` and logs why and what happens instead.
  void SetAside(Engine::Preferences& store, const std::string& key, const std::string& text, const std::string& why,
                const std::string& instead);
};
