#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace BallPoolCore::Pool {

/// The cloth inside the cushions, in world x and z: where a ball's centre may lie once the
/// ball's radius is taken off. Read by the shot simulator and the table drawing.
class PlayingSurface : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  glm::vec2 xRange{-5.6f, 5.6f};
  glm::vec2 zRange{-11.2f, 11.2f};
  float height = 0.0f;
};

}  // namespace BallPoolCore::Pool
