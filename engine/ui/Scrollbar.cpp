/*
 * Keeps a position and a handle size, both from 0 to 1, and shows them through the handle's
 * anchors. Pointer events become a wanted handle centre in the sliding area, then a value that
 * passes through Set, where clamping, snapping and notification happen. The grab offset links the
 * drag steps: it is cleared on a press and taken when a drag begins on the handle.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Scrollbar::Set(float value, bool notify) {
  float v = Math::Clamp01(value);
  // Five steps leave four gaps: 0.6 becomes 2.4, rounds to 2 and gives 0.5.
  if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  // The value is stored and shown before listeners run, so they read the new state, and setting
  // the same value again from a listener raises nothing.
  if (changed && notify) onValueChanged.InvokeAs(Name(), "onValueChanged", v);
}

void Scrollbar::SetSize(float size) {
  size_ = Math::Clamp01(size);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  const int axis = AxisOf(direction);
  // The handle can only travel what it does not cover. A size of 0.2 and a value of 0.25 move it
  // by 0.2: anchors 0.2..0.4, or 0.6..0.8 when reversed.
  const float movement = value_ * (1.0f - size_);
  glm::vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
  if (IsReversed(direction)) {
    min[axis] = 1.0f - movement - size_;
    max[axis] = 1.0f - movement;
  } else {
    min[axis] = movement;
    max[axis] = movement + size_;
  }
  handle->SetAnchors(min, max);
}

UiNode Scrollbar::AreaNode() const {
  if (const RectTransform* handle = handleRect.Get(); handle && handle->GetGameObject()->Parent()) {
    return UiLayout::NodeOf(*handle->GetGameObject()->Parent());
  }
  return UiLayout::NodeOf(*GetGameObject());
}

void Scrollbar::UpdateDrag(glm::vec2 screenPoint) {
  const UiNode area = AreaNode();
  const int axis = AxisOf(direction);
  const float length = area.local.Size()[axis];
  const float travel = length * (1.0f - size_);
  // A handle as long as its area has nowhere to go, and the division below would be by zero.
  if (travel <= 0.0f) return;
  // Where the handle's centre should go, as a distance from the start of the travel.
  const float centre = area.ScreenToLocal(screenPoint)[axis] - offset_[axis];
  // In an area of 0..200 with a size of 0.2 the travel is 160, and a centre at 60 gives (60 - 20)
  // / 160 = 0.25.
  float v = (centre - area.local.min[axis] - 0.5f * size_ * length) / travel;
  if (IsReversed(direction)) v = 1.0f - v;
  SetValue(v);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  Selectable::OnPointerDown(eventData);
  offset_ = glm::vec2(0.0f);
  RectTransform* handle = handleRect.Get();
  if (handle && handle->GetGameObject()->ActiveInHierarchy() && handle->ContainsScreenPoint(eventData.position)) {
    return;  // the drag moves it from here
  }
  UpdateDrag(eventData.position);
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  offset_ = glm::vec2(0.0f);
  if (RectTransform* handle = handleRect.Get(); handle && handle->ContainsScreenPoint(eventData.pressPosition)) {
    const UiNode area = AreaNode();
    const UiNode node = handle->Node();
    // Taken from where the press landed, not from where the pointer is now, so movement made
    // before the drag began still counts.
    offset_ = area.ScreenToLocal(eventData.pressPosition) - area.ScreenToLocal(node.toScreen.Apply(node.local.Center()));
  }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  UpdateDrag(eventData.position);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

}  // namespace Engine
