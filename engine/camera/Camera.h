#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Engine {

/// An orthographic camera. Screen points are in pixels of the reference screen (origin
/// bottom-left, y up) with z the distance in front of the camera along its forward axis.
class Camera : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  /// Half the height of the view in world units.
  float orthographicSize = 6.0f;
  /// Background colour (RGBA 0..1).
  glm::vec4 backgroundColor{0.07f, 0.09f, 0.11f, 1.0f};

  /// The first enabled camera on an object tagged "MainCamera" (else any camera); nullptr if none.
  static Camera* Main();

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  /// World units per screen pixel.
  float UnitsPerPixel() const;
};

}  // namespace Engine
