#pragma once

#include <cstdint>
#include <map>

/// The score sheet of one game: kept by the game controller, handed on with GAME_OVER.
struct SingleGameDataModel {
  /// One player's counts over his own shots.
  struct PlayerData {
    int32_t GoalBallCount = 0;         ///< balls of the group he was allowed to pot
    int32_t AttackOtherBallCount = 0;  ///< any other ball that went down
  };

  /// Player id -> counts; the controller adds one entry per player when the game starts.
  std::map<int32_t, PlayerData> PlayerDatas;
  /// The winner's id; -1 when nobody won.
  int32_t WinID = 0;
};
