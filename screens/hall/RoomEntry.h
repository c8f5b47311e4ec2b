#pragma once

#include "wire/RoomModel.h"

#include <cstdint>
#include <functional>
#include <memory>

/// Entering a room the way the hall does: the server is asked for the room with the lock flag;
/// a room that may be played goes to `enter`, every other answer is told to the player (and a
/// room this request took is handed back where the rules say so). The waiting overlay covers
/// the exchange.
namespace RoomEntry {

/// Seconds an entry waits for its answers (the web API's request time-out) before the player
/// is told the server did not answer and gets the hall back.
inline constexpr double TIME_OUT_SECONDS = 15.0;
/// The string-table key of the notice of an entry that got no answer in time.
inline constexpr const char* NO_ANSWER_KEY = "room.no_answer";
/// The string-table key of the title of the hall's notices.
inline constexpr const char* NOTICE_TITLE_KEY = "popup.message.title";

/// What the answer to an entry request means for the local player.
enum class Outcome {
  Enter,          ///< free, and last played by someone else or by nobody
  OwnLastVisit,   ///< he made the last visit: handed back, "等待其他玩家挑战"
  Over,           ///< the rack was won: handed back, "此房间已结束"
  Occupied,       ///< someone else is in it: nothing handed back, "房间有人进入，请稍等"
  Unknown,        ///< no such room (or a state the game does not know): "房间不存在"
  TimedOut,       ///< no answer within TIME_OUT_SECONDS: "服务器没有响应，请稍后再试"
};

/// The outcome for room copy `room` (as the lock request returned it, null when none) and the
/// local player `localId`.
Outcome Judge(const std::shared_ptr<RoomModel>& room, int32_t localId);

/// Sends the entry request for `roomId` through the bound server operation; `enter` runs with
/// the room when it may be played. `done`, when given, runs once the request is settled with
/// its outcome (after any hand-back has been answered). An answer that comes after the time-out
/// only hands back what its lock took; the player has been told already.
void IntoRoom(int32_t roomId, std::function<void(std::shared_ptr<RoomModel>)> enter,
              std::function<void(Outcome)> done = {});

/// The hall's step into a room that may be played: the hall hides and the versus screen shows
/// with the room; it loads the table when its sequence ends.
void ShowMatchEntry(std::shared_ptr<RoomModel> room);

}  // namespace RoomEntry
