#pragma once

#include <cstdint>

namespace BallPoolCore {

/// Why a room visit ended, kept by the room-visit controller for the screens that explain it.
struct VisitEnd {
  enum class Reason : int32_t {
    None = 0,     ///< the visit has not ended
    Missed,       ///< the local player's shot potted none of his balls, without a foul
    Fouled,       ///< the local player's shot was a foul (`foul` says which)
    BlackEarly,   ///< the black went down while it was not the shooter's to pot
    RackCleared,  ///< the black went down as the shooter's last ball
    Left,         ///< the player left through the pause menu
  };

  Reason reason = Reason::None;
  /// The foul bits of the last shot (CoreBallPoolManager::FoulType values; 1 for a clean shot).
  int32_t foul = 1;
  /// Who shot last: the local player, or the computer that broke the room.
  int32_t shooterID = -1;
};

}  // namespace BallPoolCore
