#pragma once

#include "engine/render/Renderer.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {

/// The top face of a box seen from above (the cloth, the rails and cushions, the tray): a flat
/// colour with an optional border, rounded corners, a picture, a bevel and a drop shadow.
class BoxRenderer : public Renderer {
 public:
  glm::vec4 color{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 borderColor{0.0f};  ///< drawn when its alpha and borderWidth are above 0
  float borderWidth = 0.0f;     ///< world units
  float cornerRadius = 0.0f;    ///< world units
  /// Object-local size and centre of the box; a zero size takes the BoxCollider's.
  glm::vec3 size{0.0f};
  glm::vec3 center{0.0f};
  /// A picture resource stretched over the face, tinted by `color`.
  std::string texture;
  /// A soft raised edge: lighter toward the top-left of the screen, darker toward the bottom-right.
  bool bevel = false;
  /// A soft shadow toward the bottom-right.
  bool shadow = false;
  /// World units cut from both ends of the face's long side nearer the parent's origin, making
  /// a trapezoid (a cushion's nose angled into the pockets).
  float taper = 0.0f;

  void DrawShadow(WorldView& view) override;
  void Draw(WorldView& view) override;
  uint64_t VisualHash() const override;

 private:
  /// The face's corners on the screen; false when there is nothing to draw.
  bool Face(const WorldView& view, glm::vec2 corners[4]) const;
};

}  // namespace Engine
