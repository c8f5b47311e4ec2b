#pragma once

#include "pool/BallType.h"

#include <cstdint>

namespace BallPoolCore::Pool {

/// What the table logic asks of the ball-group rules. Bound to BallsManager at start-up.
class IBallController {
 public:
  virtual ~IBallController() = default;
  /// The mask of ball types that player `index` (a player id) may hit first and pot as his own.
  virtual BallType GetHitBallTypeByPlayerIndex(int32_t index) = 0;
};

}  // namespace BallPoolCore::Pool
