#pragma once

#include "wire/RoomBallModel.h"
#include "wire/RoomModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Preferences;
}
class IServerOperation;

/// The end of one room visit as a whole: what the device paid, and the rack and the room record
/// the visit left. It is written in the same transaction as the payment and kept under
/// PENDING_VISIT_KEY until the server has stored it (EProtocol::EndVisit), so after a crash at
/// any moment the visit is either not ended at all or ended and still to be delivered; the
/// server applies a record once however often it is sent (the id is the key).
struct PendingVisitModel {
  std::string id;            ///< stable for the life of the record; the server's key against a replay
  int32_t playerId = -1;     ///< the visitor
  int32_t roomId = 0;
  RoomModel room;            ///< the room record as the visit left it (state Unlock or Over)
  RoomBallModels rack;       ///< the rack as the visit left it: 16 records, the cue ball last
  bool rackSetAside = false;  ///< the stored rack failed its check: the server keeps it aside first
  int32_t pocketed = 0;      ///< the visitor's own balls pocketed in this visit
  int32_t coins = 0;         ///< paid on the device
  int32_t exp = 0;           ///< paid on the device
  /// The visit's shots, to be watched by the next visitor: a replay record as ReplayToText
  /// writes it (stored with the rack); empty when the visit has none.
  std::string replay;

  /// A new id: the room, the time in milliseconds and random hex, unique on the device.
  static std::string NewId(int32_t roomId);
  nlohmann::ordered_json ToJson() const;
  /// Throws RecordJson::Error when `j` is not a whole record (a rack that is not 16 balls in
  /// order included).
  static std::shared_ptr<PendingVisitModel> FromJson(const nlohmann::json& j);
};

/// The visits ended on this device and not yet acknowledged by the server, kept in the
/// preferences as one JSON array (oldest first) under PENDING_VISIT_KEY.
namespace PendingVisits {

inline constexpr const char* PENDING_VISIT_KEY = "PENDING_VISIT_KEY";

/// The records in order. An entry that cannot be read is copied aside with a log line and
/// dropped from the list (it could never be delivered).
std::vector<std::shared_ptr<PendingVisitModel>> Read(Engine::Preferences& store);
/// The record with `id`, or null.
std::shared_ptr<PendingVisitModel> Find(Engine::Preferences& store, const std::string& id);
/// Appends `visit`; a record with its id already there is replaced. One write: call it inside
/// the transaction that pays the visit.
void Add(Engine::Preferences& store, const PendingVisitModel& visit);
/// Removes the record with `id`; false when there was none (delivered already).
bool Remove(Engine::Preferences& store, const std::string& id);

/// Sends `visit` with EProtocol::EndVisit; when the server answers with its id, the record is
/// removed from the store of the current runtime. Without an answer it stays for the next try.
void Deliver(IServerOperation& server, const std::shared_ptr<PendingVisitModel>& visit);
/// Deliver for every record in the store of the current runtime, oldest first.
void DeliverAll(IServerOperation& server);

}  // namespace PendingVisits
