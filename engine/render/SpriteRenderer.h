#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {

/// A flat picture lying in its object's plane, drawn over the table (the ghost-ball marker, the
/// ball-in-hand marker). `sprite` names a picture resource or a built-in shape ("circle", "ring").
class SpriteRenderer : public Component {
 public:
  std::string sprite = "circle";
  glm::vec4 color{1.0f};
  /// Diameter in world units at scale 1.
  float size = 1.0f;
  int sortingOrder = 0;
};

}  // namespace Engine
