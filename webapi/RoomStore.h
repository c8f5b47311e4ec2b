#pragma once

#include "webapi/Database.h"
#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace WebApi {

/// The envelope codes the server answers with; 0 is success, every refusal is above 0.
enum class ApiCode : int32_t {
  Ok = 0,
  BadRequest = 1,    ///< not JSON, wrong shape, a value out of range
  UnknownPath = 2,
  WrongMethod = 3,
  TooLarge = 4,      ///< a body past the size cap
  NotSignedIn = 5,   ///< no identity in "Basic-Info", or its secret is not the one bound to the id
  NotAllowed = 6,    ///< another player's record, or a room whose lock the caller does not hold
  UnknownRecord = 7, ///< an upload for a room or player the server does not know
  ServerError = 9,   ///< the database failed; nothing was changed
  TooMany = 10,      ///< past the caller's request rate or its address's open connections (HTTP 429)
};

/// A refusal: the code and the text that goes into "msg".
struct Refusal {
  ApiCode code = ApiCode::Ok;
  std::string message;
};

/// One line of the operator's page and of the ranking.
struct PlayerSummary {
  int32_t id = 0;
  std::string name;
  std::string photo;
  int32_t score = 0;
  int32_t ranking = 0;
};

struct RoomSummary {
  RoomModel room;
  int32_t visits = 0;
  std::string lastName;
  std::string mvpName;
};

/// The rooms, their racks and the players, with the rules that hold across every client:
/// at least one room the caller may enter is always offered; a lock is one conditional UPDATE, so
/// of any number of callers exactly one gets a free room; a lock expires `lockSeconds` after it
/// was taken; a visit's rack is held with the lock and stored with the room record in one
/// transaction; only the lock's holder writes a room.
class RoomStore {
 public:
  struct Options {
    /// How long a lock holds off other callers. A visit lasts as long as the visitor pots, so
    /// this is generous; a client that crashed frees its room after it.
    int64_t lockSeconds = 600;
    /// Rooms listed by getRoomList at most (those the caller may enter first).
    int32_t roomListLimit = 50;
    int32_t rankingLimit = 50;
    /// Unix seconds; a test sets its own clock.
    std::function<int64_t()> clock;
  };

  RoomStore(Database& db, Options options);

  /// Creates the tables when missing. Safe to run from several processes at once.
  void Migrate();

  /// A new player id bound to `secretHash` (the hex SHA-256 of the device's secret).
  int32_t CreatePlayer(const std::string& secretHash, const std::string& name);
  /// True when `id` is bound to `secretHash`.
  bool Verify(int32_t id, const std::string& secretHash);

  /// The stored records (JSON texts) of the ids asked for that exist, in the order asked.
  std::vector<std::string> GetPlayers(const std::vector<int32_t>& ids);
  /// Stores `record` (already checked: an object whose "id" is `id`) for the signed-in `id`.
  std::optional<Refusal> SavePlayer(int32_t id, const nlohmann::json& record);

  /// The free rooms, those `callerId` may enter first; a fresh room is made when none of them is
  /// one he may enter.
  std::vector<RoomModel> RoomList(int32_t callerId);
  /// Each known room asked for, as it was before this request; `lock` entries take the room for
  /// `callerId` while it is free (then the copy shows Unlock).
  std::vector<RoomModel> GetRooms(const std::vector<std::pair<int32_t, bool>>& entries, int32_t callerId);
  /// The stored rack of each id asked for; none for a room without one (or unknown).
  std::vector<std::optional<std::string>> GetRacks(const std::vector<int32_t>& ids);
  /// Holds `rackJson` (a checked rack) with the caller's lock, to be stored with the room.
  std::optional<Refusal> UploadRack(int32_t roomId, const std::string& rackJson, int32_t callerId);
  /// Stores the room record (and the rack held with the lock) in one transaction and releases the
  /// lock unless the record says Lock. A record equal to the stored one is accepted from anyone
  /// and changes nothing (the hall hands back rooms it could not lock).
  std::optional<Refusal> UploadRoom(const RoomModel& room, int32_t callerId);

  /// A whole visit at once (the game's pending visit record): the rack and the room record stored
  /// in one transaction, keyed by `visitId` so that a record sent again is acknowledged without
  /// being applied twice. `applied` says whether this call stored it (false for a replay).
  /// `replay` (a replay record's text, or empty) is stored with the rack; see GetReplay.
  std::optional<Refusal> UploadVisit(const std::string& visitId, const RoomModel& room, const std::string& rackJson,
                                     int32_t callerId, bool& applied, const std::string& replay = {});
  /// The replay record stored with the room's rack by the visit that left it; none without one.
  std::optional<std::string> GetReplay(int32_t roomId);

  /// A fresh free room; its id.
  int32_t CreateRoom();

  /// The top players by balls potted, and the caller's own place.
  std::pair<std::vector<PlayerSummary>, std::optional<PlayerSummary>> Ranking(int32_t userId);

  /// For the operator's page: the newest rooms first.
  std::vector<RoomSummary> Rooms(int32_t limit);

 private:
  int64_t Now() const;
  std::map<int32_t, std::string> Names(Session& s, const std::vector<int32_t>& ids);

  Database& db_;
  Options options_;
  std::mutex verifiedMutex_;
  std::map<int32_t, std::string> verified_;  // id -> secret hash, bindings never change
};

}  // namespace WebApi
