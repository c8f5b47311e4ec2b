#pragma once

#include "engine/core/Component.h"

namespace BallPoolCore::Pool {

/// Highlight hooks of a ball (the player's own balls while aiming). The table calls them; the
/// renderer reads `emphasized` to draw a soft ring under the ball.
class BallEffect : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  void Emphasize() { emphasized = true; }
  void CancelEmphasize() { emphasized = false; }
  bool emphasized = false;
};

}  // namespace BallPoolCore::Pool
