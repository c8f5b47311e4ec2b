#pragma once

#include "server/IServerOperation.h"
#include "wire/RoomModel.h"

#include <cstdint>
#include <memory>

/// The answers a visit starts from, asked for while the player is still on his way to the table.
///
/// Asked for only once the table has loaded, the rack (and a visited room's last visitor) made
/// the player wait out the server's delay twice in a row: once for the room's lock, then again
/// for the rack. Asked for early, their delay runs alongside the lock's (with a server that
/// answers in the order it is asked: its rack is read after the lock was taken) or alongside the
/// versus screen (any other server: asked as soon as the lock's answer lets the player in). The
/// match manager takes the answers for the room it starts.
///
/// One entry at a time: each new entry forgets the answers of the one before.
class VisitPrefetch {
 public:
  /// The entry into `roomId` has just been sent (the lock request) to `server`. A server that
  /// answers in send order is asked for the room's rack now.
  static void Entering(IServerOperation& server, int32_t roomId);
  /// The lock's answer lets the player into `room`: asks `server` for the rack (unless asked
  /// already) and, for a visited room, for its last visitor's record.
  static void Entered(IServerOperation& server, const std::shared_ptr<RoomModel>& room);
  /// The entry came to nothing (refused, timed out): its answers are dropped as they come.
  static void Forget();

  /// Hands the answer to room `roomId`'s rack request to `done`: on a later frame when it is in
  /// already, else when it comes. False (and `done` is dropped) when no such request was made:
  /// the caller asks the server itself. Each answer is taken once.
  static bool TakeRack(int32_t roomId, const ServerCallBack& done);
  /// As TakeRack, for the record of player `playerId`, the last visitor of room `roomId`.
  static bool TakeLastVisitor(int32_t roomId, int32_t playerId, const ServerCallBack& done);
};
