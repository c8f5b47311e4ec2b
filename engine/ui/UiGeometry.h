#pragma once

#include <glm/glm.hpp>

#include <array>

namespace Engine {

class GameObject;

/// Which way a slider or scrollbar grows as its value rises.
enum class UiDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline int AxisOf(UiDirection d) { return d == UiDirection::LeftToRight || d == UiDirection::RightToLeft ? 0 : 1; }
inline bool IsReversed(UiDirection d) { return d == UiDirection::RightToLeft || d == UiDirection::TopToBottom; }

/// An axis-aligned rectangle (screen pixels or a node's local space).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  UiRect Intersect(const UiRect& other) const;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// A 2D affine map: p -> linear * p + offset.
struct Affine2 {
  glm::mat2 linear{1.0f};
  glm::vec2 offset{0.0f};

  glm::vec2 Apply(glm::vec2 p) const { return linear * p + offset; }
  glm::vec2 ApplyVector(glm::vec2 v) const { return linear * v; }
  Affine2 Inverse() const;
  /// This map after `inner`: (*this)(inner(p)).
  Affine2 operator*(const Affine2& inner) const { return {linear * inner.linear, linear * inner.offset + offset}; }
  /// Turn in degrees (counter-clockwise, y up) of the x axis.
  float Degrees() const;
  /// Length of the mapped x and y axes.
  glm::vec2 Scale() const;
  /// True when the map keeps rectangles axis-aligned.
  bool IsAxisAligned() const;
};

/// Where a UI object sits: its rectangle in its own local space (origin at its pivot) and the
/// map from that space to the screen.
struct UiNode {
  Affine2 toScreen;
  UiRect local;

  std::array<glm::vec2, 4> ScreenCorners() const;  ///< bottom-left, top-left, top-right, bottom-right
  /// Axis-aligned bounds on the screen.
  UiRect ScreenRect() const;
  glm::vec2 ScreenToLocal(glm::vec2 screen) const { return toScreen.Inverse().Apply(screen); }
  bool ContainsScreenPoint(glm::vec2 screen) const { return local.Contains(ScreenToLocal(screen)); }
};

namespace UiLayout {

/// The node covering the whole reference screen (1280 x 720) with its origin at `pivot`.
UiNode ScreenNode(glm::vec2 pivot = {0.5f, 0.5f});
/// The node of a canvas that draws itself: the whole screen, its origin at the canvas's pivot.
UiNode CanvasNode(const GameObject& canvas);
/// The node of `child` given its parent's node: anchors, pivot, anchored position and size delta
/// of its RectTransform (an object without one stretches over its parent), then the object's
/// local position (an offset), rotation about z and scale, both about the pivot.
UiNode ChildNode(const UiNode& parent, const GameObject& child);
/// True for a canvas that draws itself: one with no canvas above it.
bool IsRootCanvas(const GameObject& object);
/// The node of any UI object, computed from its root canvas (or the screen when none).
UiNode NodeOf(const GameObject& object);

}  // namespace UiLayout
}  // namespace Engine
