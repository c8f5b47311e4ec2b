#pragma once

#include "data/ModelTable.h"

#include <cstdint>

/// One 8-ball table card: the stake and the level needed to play at it.
struct EightBallCardModel {
  /// Set by CanCansleLock: true when the player's level is high enough (the card is open).
  bool IsLock = false;
  /// Entry fee in coins, charged when the card is chosen; a win pays twice this.
  int32_t NeedCoin = 0;
  int32_t NeedLevel = 0;
  /// How well the computer plays at this table (1 beginner .. 4 the best; higher stakes, a
  /// stronger computer); 0, or a row without it, leaves the computer at its default level.
  int32_t AILevel = 0;

  EightBallCardModel() = default;
  EightBallCardModel(int32_t coins, int32_t levels) : NeedCoin(coins), NeedLevel(levels) {}

  /// True when the player's level is at least NeedLevel; stores the answer in IsLock.
  bool CanCansleLock();
  /// True when the player has the coins for the entry fee: can afford the stake. Deliberately
  /// not "coins below NeedCoin": the name and every caller mean "may enter", and a player
  /// short of coins must not be let in.
  bool CanEnterGame() const;

  static void ReadRow(const TableRow& row, EightBallCardModel& model) {
    row.Read("IsLock", model.IsLock);
    row.Read("NeedCoin", model.NeedCoin);
    row.Read("NeedLevel", model.NeedLevel);
    row.Read("AILevel", model.AILevel);
  }
};
