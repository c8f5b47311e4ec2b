#pragma once

#include "pool/BallType.h"

#include <cstdint>

namespace BallPoolCore::Pool {

/// One numbered object ball. The fifteen models are made once by BallsManager and shared:
/// lists of models are compared by pointer, never by index.
class BallModel {
 public:
  explicit BallModel(int32_t index) : Index(index) {}

  /// The ball's number, 1-15.
  const int32_t Index;

  /// 8 is the black, below it a solid, above it a stripe.
  BallType GetTypeBySixteen() const {
    if (Index == 8) return BallType::BlackBall;
    return Index < 8 ? BallType::SmallBall : BallType::BigBall;
  }
};

}  // namespace BallPoolCore::Pool
