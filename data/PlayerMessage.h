#pragma once

#include "data/PlayerType.h"

#include <cstdint>
#include <string>

/// One participant of a game as the match and the views see him. Shared by pointer: the
/// player record caches its own message and hands out that same object.
struct PlayerMessage {
  int32_t id = 0;  ///< 0 for the computer opponent
  std::string titlePhoto;
  std::string name;
  int32_t cue = 0;  ///< id in the cue table; the game controller builds the player's cue from it
  int32_t level = 0;
  int32_t exp = 0;
  PlayerType playerType = PlayerType::Human;
  /// A computer participant's level (1 beginner .. 4 the best); 0 plays at the default level.
  int32_t computerLevel = 0;
  int32_t totalMatchCount = 0;
  int32_t winMatchCount = 0;
  int32_t pocketBallCount = 0;
  int32_t minUseTime = 0;
};
