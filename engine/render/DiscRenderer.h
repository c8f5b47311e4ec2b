#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

namespace Engine {

/// A round hole or spot seen from above (a pocket): a disc with an optional rim around it and a
/// soft inner shading that makes it read as deep.
class DiscRenderer : public Renderer {
 public:
  glm::vec4 color{0.02f, 0.02f, 0.03f, 1.0f};
  float radius = 0.5f;       ///< world units
  glm::vec4 rimColor{0.0f};  ///< drawn when its alpha and rimWidth are above 0
  float rimWidth = 0.0f;     ///< world units, outside `radius`
  glm::vec3 offset{0.0f};    ///< world units from the object's position
  bool depth = true;         ///< lighter toward the edge, darkest in the middle

  void Draw(WorldView& view) override;
  uint64_t VisualHash() const override;
};

}  // namespace Engine
