#include "data/ProductBaseModel.h"

#include "data/GameModelManager.h"

#include <cmath>
#include <limits>

std::shared_ptr<GamePropModel> ProductBaseModel::GetProp() {
  if (!_prop) _prop = GameModelManager::GetPropByID(propID);
  return _prop;
}

int32_t ProductBaseModel::GetCoinPrice() const {
  // A float price beyond the coin range (or not a number) charges the most a record can hold,
  // so the purchase is refused rather than made for free.
  if (!(std::fabs(price) < static_cast<float>(std::numeric_limits<int32_t>::max()))) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(price);
}
