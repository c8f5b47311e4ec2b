#pragma once

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiGeometry.h"

#include <glm/glm.hpp>

namespace Engine {

class Painter;
class RectTransform;

/// Something a canvas draws in its object's rectangle, and a possible target of the pointer.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  /// Whether the pointer can hit it (hits bubble up to the handlers above).
  bool raycastTarget = true;

  /// Draws into the rectangle of `node` (the canvas has pushed clips and opacities already).
  virtual void Draw(Painter& painter, const UiNode& node) = 0;
  /// Adds everything that decides how this graphic looks (besides where it is) to `hash`, so a
  /// kept picture of it knows when to draw again; false for a graphic that cannot say (it is
  /// then never kept in a picture).
  virtual bool DescribeLook(VisualHasher& /*hash*/) const { return false; }
  /// True when `screenPoint` hits this graphic laid out at `node`.
  virtual bool Raycast(glm::vec2 screenPoint, const UiNode& node) const { return node.ContainsScreenPoint(screenPoint); }

  /// Colour multiplier set by a control for its state (pressed, disabled).
  glm::vec4 Tint() const { return tint_; }
  void SetTint(glm::vec4 tint) { tint_ = tint; }
  /// Extra opacity set by a control (a toggle's check mark fades with the state).
  float RendererAlpha() const { return rendererAlpha_; }
  void SetRendererAlpha(float alpha) { rendererAlpha_ = alpha; }
  /// The colour to draw with: `color` times the tint and the renderer alpha.
  /// The colour, tint and renderer alpha, for DescribeLook.
  void DescribeColor(VisualHasher& hash) const { hash.Add(color).Add(tint_).Add(rendererAlpha_); }
  glm::vec4 DrawColor() const {
    glm::vec4 c = color * tint_;
    c.w *= rendererAlpha_;
    return c;
  }
  RectTransform* GetRectTransform() const;

 private:
  glm::vec4 tint_{1.0f};
  float rendererAlpha_ = 1.0f;
};

}  // namespace Engine
