/*
 * Checks a card's needs against GameDataManager's current player record; an exact match passes.
 */
#include "data/EightBallCardModel.h"

#include "data/GameDataManager.h"

bool EightBallCardModel::CanCansleLock() {
  IsLock = GameDataManager::GetLevel() >= NeedLevel;
  return IsLock;
}

bool EightBallCardModel::CanEnterGame() const {
  return GameDataManager::GetPlayerCoin() >= NeedCoin;
}
