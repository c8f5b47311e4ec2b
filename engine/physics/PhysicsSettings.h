#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace Engine {

/// Scene values of the physics world (gravity and the cloth), applied when the scene wakes.
class PhysicsSettings : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  glm::vec3 gravity{0.0f, -98.1f, 0.0f};
  float slidingFriction = 0.2f;
  float rollingResistance = 0.01f;
  float spinDeceleration = 10.0f;
  float landingSpeed = 1.0f;
  float sphereFriction = 0.0f;

  void Awake() override;
};

}  // namespace Engine
