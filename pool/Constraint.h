#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace BallPoolCore::Pool {

/// Clamps its object's world position per axis after all other per-frame work, while enabled
/// (keeps the cue ball inside its placement area while it is dragged).
class Constraint : public Engine::Component {
 public:
  bool constraintX = false;
  bool constraintY = false;
  bool constraintZ = false;
  glm::vec2 xAxis{-10.0f, 10.0f};  ///< (minimum, maximum)
  glm::vec2 yAxis{0.0f, 40.0f};
  glm::vec2 zAxis{0.0f, 40.0f};

  void LateUpdate() override;
  /// `position` with the enabled axes clamped.
  glm::vec3 Clamp(glm::vec3 position) const;
};

}  // namespace BallPoolCore::Pool
