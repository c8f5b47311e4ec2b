/*
 * Keeps a rectangle's anchors, position and size consistent when it is changed through its edges
 * or its final size. The offset setters adjust `sizeDelta_` and `anchoredPosition_` together, and
 * Stretch builds on them. Resolved rectangles come from UiLayout through Node.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace Engine {

void RectTransform::SetOffsetMin(glm::vec2 v) {
  // The pivot share moved here cancels the size change at the opposite corner. With pivot 0.5,
  // size 100 and position 0, moving the minimum from -50 to -30 gives size 80 and position 10, and
  // the maximum stays 50.
  const glm::vec2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = static_cast<int>(axis);
  float parentSize = 0.0f;
  if (GameObject* owner = GetGameObject(); owner && owner->Parent()) {
    parentSize = UiLayout::NodeOf(*owner->Parent()).local.Size()[i];
  } else {
    parentSize = UiLayout::ScreenNode().local.Size()[i];
  }
  // For 300 in a parent of 800 with a span of 0.5, the delta is -100.
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
}

UiNode RectTransform::Node() const {
  if (const GameObject* owner = GetGameObject()) return UiLayout::NodeOf(*owner);
  UiNode node;
  node.local = {-sizeDelta_ * pivot_, sizeDelta_ * (glm::vec2(1.0f) - pivot_)};
  return node;
}

UiRect RectTransform::Rect() const { return Node().local; }

UiRect RectTransform::ScreenRect() const { return Node().ScreenRect(); }

void RectTransform::Awake() {
  // The offset setters read `pivot_`, so it must be final by now.
  if (pendingOffsetMin_) SetOffsetMin(*pendingOffsetMin_);
  if (pendingOffsetMax_) SetOffsetMax(*pendingOffsetMax_);
  pendingOffsetMin_.reset();
  pendingOffsetMax_.reset();
}

}  // namespace Engine
