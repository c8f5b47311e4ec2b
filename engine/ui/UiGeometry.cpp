/*
 * Works out where UI objects sit on the screen and supplies the rectangle and affine arithmetic
 * for it. NodeOf climbs from an object to its topmost canvas, starts from a node covering the
 * reference screen, then applies ChildNode once per level on the way down. Each node pairs an
 * unscaled rectangle around its pivot with a map to the screen, so rotation and scale accumulate
 * in the map alone.
 */
#include "engine/ui/UiGeometry.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine {

UiRect UiRect::Intersect(const UiRect& other) const {
  UiRect r{glm::max(min, other.min), glm::min(max, other.max)};
  // For x ranges 0..10 and 20..30, min is 20 and max is 10; raising max to 20 gives width 0
  // instead of -10.
  r.max = glm::max(r.max, r.min);  // empty, not inverted
  return r;
}

Affine2 Affine2::Inverse() const {
  const float det = glm::determinant(linear);
  // A zero scale flattens the node, so no inverse exists. Sending every point to (1e30, 1e30) puts
  // it outside any ordinary rectangle, and hit tests fail without dividing by zero.
  if (std::abs(det) < 1e-12f) return {glm::mat2(0.0f), glm::vec2(1e30f)};  // nothing maps back
  const glm::mat2 inv = glm::inverse(linear);
  return {inv, -(inv * offset)};
}

float Affine2::Degrees() const {
  const glm::vec2 x = linear[0];
  return std::atan2(x.y, x.x) * 57.29577951308232f;
}

glm::vec2 Affine2::Scale() const { return {glm::length(linear[0]), glm::length(linear[1])}; }

// The first test covers turns of 0 and 180 degrees, the second those of 90 and 270, where the axes
// swap but rectangles stay upright.
bool Affine2::IsAxisAligned() const {
  constexpr float eps = 1e-5f;
  return (std::abs(linear[0][1]) < eps && std::abs(linear[1][0]) < eps) ||
         (std::abs(linear[0][0]) < eps && std::abs(linear[1][1]) < eps);
}

std::array<glm::vec2, 4> UiNode::ScreenCorners() const {
  return {toScreen.Apply(local.min), toScreen.Apply({local.min.x, local.max.y}), toScreen.Apply(local.max),
          toScreen.Apply({local.max.x, local.min.y})};
}

UiRect UiNode::ScreenRect() const {
  const auto corners = ScreenCorners();
  // Starts from a real corner; starting from zero would stretch the bounds to the screen origin.
  UiRect r{corners[0], corners[0]};
  for (const auto& c : corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

namespace UiLayout {

namespace {
const glm::vec2 kScreenSize{static_cast<float>(Screen::kReferenceWidth), static_cast<float>(Screen::kReferenceHeight)};

/// Turn about z of a local rotation (UI objects turn in the screen plane only).
float ZRadians(const glm::quat& q) {
  const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
  // An x axis pointing along z has no direction in the screen plane, so the angle is taken as 0.
  if (std::abs(x.x) < 1e-9f && std::abs(x.y) < 1e-9f) return 0.0f;
  return std::atan2(x.y, x.x);
}
}  // namespace

// With pivot (0.5, 0.5) the rectangle runs from (-640, -360) to (640, 360) and the offset is (640,
// 360), so its corners map to (0, 0) and (1280, 720).
UiNode ScreenNode(glm::vec2 pivot) {
  UiNode node;
  node.local = {-kScreenSize * pivot, kScreenSize * (glm::vec2(1.0f) - pivot)};
  node.toScreen.offset = kScreenSize * pivot;
  return node;
}

UiNode CanvasNode(const GameObject& canvas) {
  const auto* rt = canvas.GetComponent<RectTransform>();
  return ScreenNode(rt ? rt->Pivot() : glm::vec2(0.5f));
}

UiNode ChildNode(const UiNode& parent, const GameObject& child) {
  glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, anchored{0.0f}, sizeDelta{0.0f};
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    anchorMin = rt->AnchorMin();
    anchorMax = rt->AnchorMax();
    pivot = rt->Pivot();
    anchored = rt->AnchoredPosition();
    sizeDelta = rt->SizeDelta();
  }
  const glm::vec2 parentSize = parent.local.Size();
  const glm::vec2 boxMin = parent.local.min + anchorMin * parentSize;
  const glm::vec2 boxMax = parent.local.min + anchorMax * parentSize;
  // Under a centred 1280 x 720 parent, both anchors at 0.5 give an empty box at (0, 0); a size
  // delta of (200, 50) is then the whole size. With anchors 0 and 1 it is added to the parent's
  // size.
  const glm::vec2 size = (boxMax - boxMin) + sizeDelta;
  const glm::vec2 pivotPos = boxMin + (boxMax - boxMin) * pivot + anchored;

  const Transform& t = child.GetTransform();
  const glm::vec3 offset = t.LocalPosition();
  const glm::vec3 scale = t.LocalScale();
  const float angle = ZRadians(t.LocalRotation());
  const float c = std::cos(angle), s = std::sin(angle);
  Affine2 local;
  // Columns: the rotated, scaled x and y axes.
  local.linear = glm::mat2(glm::vec2(c, s) * scale.x, glm::vec2(-s, c) * scale.y);
  local.offset = pivotPos + glm::vec2(offset.x, offset.y);

  UiNode node;
  // The child's map must apply first, then the parent's; swapping them would place the child
  // wrongly under a turned or scaled parent.
  node.toScreen = parent.toScreen * local;
  node.local = {-size * pivot, size * (glm::vec2(1.0f) - pivot)};
  return node;
}

bool IsRootCanvas(const GameObject& object) {
  if (!object.GetComponent<Canvas>()) return false;
  for (const GameObject* p = object.Parent(); p; p = p->Parent()) {
    if (p->GetComponent<Canvas>()) return false;
  }
  return true;
}

UiNode NodeOf(const GameObject& object) {
  // The chain from the topmost canvas (or the topmost object) down to `object`.
  std::vector<const GameObject*> chain;
  size_t canvasIndex = std::string::npos;
  for (const GameObject* o = &object; o; o = o->Parent()) {
    chain.push_back(o);
    // Overwritten at each canvas found, so the topmost wins and nested canvases are laid out as
    // ordinary children.
    if (o->GetComponent<Canvas>()) canvasIndex = chain.size() - 1;
  }
  UiNode node;
  size_t start;
  if (canvasIndex != std::string::npos) {
    node = CanvasNode(*chain[canvasIndex]);
    start = canvasIndex;
  } else {
    node = ScreenNode({0.0f, 0.0f});
    start = chain.size();
  }
  // Starts just below the canvas, whose node is already made. For the chain button, panel, canvas
  // it visits index 1, then 0. Without a canvas it starts at the topmost object.
  for (size_t i = start; i-- > 0;) node = ChildNode(node, *chain[i]);
  return node;
}

}  // namespace UiLayout
}  // namespace Engine
