#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

/// The operation codes between the game and its server. The high 16 bits name a group
/// (1 player, 2 room, 3 ranking), the low 16 bits the operation within it.
enum class EProtocol : int32_t {
  CreatePlayer = 0x10001,  ///< (SendLoginMsgModel) -> int32_t player id
  SavePlayer = 0x10002,    ///< (PlayerDataModel) -> nothing
  GetPlayer = 0x10003,     ///< (int32_t id) -> PlayerDataModels, entry 0 the player asked for
  GetRoomList = 0x20001,   ///< () -> RoomModels offered
  UpRoom = 0x20002,        ///< (RoomModel) -> nothing anyone reads
  GetRoomBall = 0x20003,   ///< (int32_t room id) -> RoomBallLists, entry 0 the rack or absent
  SaveRoomBall = 0x20004,  ///< (int32_t room id, RoomBallModels) -> nothing
  GetRoom = 0x20005,       ///< (int32_t id, bool lock) or (vector<int32_t>, vector<bool>) -> RoomModels
  /// (shared_ptr<PendingVisitModel>) -> std::string, the record's id once the server has stored
  /// its rack and room record. The one call that ends a visit on the server: a record sent again
  /// (no answer came, the program stopped) is acknowledged without being applied twice.
  EndVisit = 0x20006,
  /// (int32_t room id) -> std::string, the replay record of the room's last visit as stored
  /// with its rack (ReplayToText), empty when the room has none.
  GetRoomReplay = 0x20007,
  GetRankUserList = 0x30001,
};

/// The code's name ("GetRoom"), or its number in decimal when it has none.
std::string ProtocolName(EProtocol p);

/// Thrown from Send when the arguments do not fit the code or the code is not served; the
/// message is the server's own text.
class ServerOperationException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The arguments of one operation, in the order the code fixes: integers and booleans boxed
/// as int32_t and bool; records as std::shared_ptr (shared, not copied: the live player and
/// room records go to the server by reference); a list of records as a std::vector of
/// shared_ptr (RoomBallModels, ...); id and flag arrays as std::vector<int32_t> /
/// std::vector<bool>.
///
/// Results, likewise: CreatePlayer an int32_t; GetPlayer a
/// std::vector<std::shared_ptr<PlayerDataModel>>; GetRoomList and GetRoom a
/// std::vector<std::shared_ptr<RoomModel>>; GetRoomBall a
/// std::vector<std::shared_ptr<RoomBallModels>> (one entry per room asked for, null where the
/// room has no stored rack); operations without a result pass an empty std::any.
using ServerArgs = std::vector<std::any>;

/// A completion: the operation's code and its result (empty when the operation has none).
using ServerCallBack = std::function<void(EProtocol, std::any)>;

/// The game's only way to its server. Implemented by the offline server on the device and by
/// the online operation over the web API; callers never know which one answers.
class IServerOperation {
 public:
  virtual ~IServerOperation() = default;
  /// Returns at once; `callBack` (may be empty) runs later on the main thread, at most once.
  virtual void Send(EProtocol p, ServerCallBack callBack, ServerArgs o) = 0;
  /// True when the operations are performed in the order they were sent, each seeing what the
  /// ones before it stored (a rack asked for right after a lock request is read after the lock).
  virtual bool AnswersInSendOrder() const { return false; }
};
