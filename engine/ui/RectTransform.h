#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

#include <glm/glm.hpp>

#include <optional>

namespace Engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

/// The layout of a UI object inside its parent's rectangle, in reference pixels.
/// The anchors (fractions of the parent's rectangle) give a box; the object's size is the box's
/// size plus `sizeDelta`, and its pivot sits at the box's point at the pivot fraction plus
/// `anchoredPosition`. Point anchors (min == max) give a fixed size; spread anchors stretch.
/// The object's Transform still applies on top: local position as an extra offset (for
/// animations and tweens), rotation about z and scale about the pivot.
class RectTransform : public Component {
 public:
  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 AnchoredPosition() const { return anchoredPosition_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(glm::vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(glm::vec2 v) { anchorMax_ = v; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetPivot(glm::vec2 v) { pivot_ = v; }
  void SetAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; }
  void SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; }

  /// Lower-left corner relative to the lower-left anchor, and upper-right corner relative to the
  /// upper-right anchor (margins of a stretched object, the second usually negative).
  glm::vec2 OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  glm::vec2 OffsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  /// Stretches over the parent with the given margins (left, bottom, right, top).
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
  /// Changes the size along `axis` keeping the anchors (sizeDelta follows the parent's size).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  /// The rectangle in the object's own space (origin at the pivot), from the current layout.
  UiRect Rect() const;
  /// Axis-aligned bounds on the screen (reference pixels, origin bottom-left).
  UiRect ScreenRect() const;
  UiNode Node() const;
  /// The screen point in the object's own space (origin at the pivot).
  glm::vec2 ScreenToLocal(glm::vec2 screen) const { return Node().ScreenToLocal(screen); }
  bool ContainsScreenPoint(glm::vec2 screen) const { return Node().ContainsScreenPoint(screen); }

  /// Margins given by a template wait for the object to wake, as they depend on the pivot,
  /// which the template may set after them.
  void SetTemplateOffsetMin(glm::vec2 v) { pendingOffsetMin_ = v; }
  void SetTemplateOffsetMax(glm::vec2 v) { pendingOffsetMax_ = v; }
  void Awake() override;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  std::optional<glm::vec2> pendingOffsetMin_;
  std::optional<glm::vec2> pendingOffsetMax_;
};

}  // namespace Engine
