/*
 * Holds a number within two limits and mirrors it in the anchors of a fill and a handle. A pointer
 * position becomes a fraction of the sliding area, then a value between the limits, and Set
 * stores, shows and announces it. Limits are applied on reading as well as on writing, because
 * they can change after a value was stored.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float Slider::Clamped(float value) const {
  // The limits may be given in falling order, but std::clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  float v = std::clamp(value, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::Value() const { return Clamped(value_); }

float Slider::NormalizedValue() const {
  // Equal limits leave no range to divide by.
  if (Math::Approximately(minValue, maxValue)) return 0.0f;
  return Math::InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Math::Lerp(minValue, maxValue, normalized)); }

void Slider::Set(float value, bool notify) {
  const float v = Clamped(value);
  // The stored number may lie outside limits changed later. With 8 stored and the maximum lowered
  // to 5, Value() already reads 5, yet setting 5 still counts as a change.
  const bool changed = v != Value() || v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.InvokeAs(Name(), "onValueChanged", v);
}

void Slider::UpdateVisuals() {
  const int axis = AxisOf(direction);
  const bool reverse = IsReversed(direction);
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
    // At a quarter of the range the fill spans 0..0.25, or 0.75..1 when reversed; the handle has
    // both anchors on 0.25 or 0.75. Anchors on the other axis stay as they are.
    min[axis] = reverse ? 1.0f - n : 0.0f;
    max[axis] = reverse ? 1.0f : n;
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
    min[axis] = max[axis] = reverse ? 1.0f - n : n;
    handle->SetAnchors(min, max);
  }
}

UiNode Slider::ClickNode() const {
  for (const RectTransform* rt : {handleRect.Get(), fillRect.Get()}) {
    if (rt && rt->GetGameObject() && rt->GetGameObject()->Parent()) {
      return UiLayout::NodeOf(*rt->GetGameObject()->Parent());
    }
  }
  return UiLayout::NodeOf(*GetGameObject());
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  const UiNode area = ClickNode();
  const int axis = AxisOf(direction);
  const float length = area.local.Size()[axis];
  if (length <= 0.0f) return;
  const glm::vec2 local = area.ScreenToLocal(eventData.position) - offset_;
  // In an area 200 long, a point 50 from its start gives 0.25, or 0.75 when reversed. A pointer
  // outside the area gives the nearer end.
  float n = Math::Clamp01((local[axis] - area.local.min[axis]) / length);
  if (IsReversed(direction)) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  Selectable::OnPointerDown(eventData);
  offset_ = glm::vec2(0.0f);
  if (RectTransform* handle = handleRect.Get(); handle && handle->GetGameObject()->ActiveInHierarchy()) {
    const UiNode node = handle->Node();
    if (node.ContainsScreenPoint(eventData.position)) {
      // Grabbing the handle keeps it under the same spot of the finger.
      const UiNode area = ClickNode();
      // A grab 6 beyond the handle's centre stores 6, which UpdateDrag subtracts until the next
      // press. Returning here leaves the value alone, so the handle does not jump.
      offset_ = area.ScreenToLocal(eventData.position) - area.ScreenToLocal(node.toScreen.Apply(node.local.Center()));
      return;
    }
  }
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  UpdateDrag(eventData);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // Placed again each frame, so limits or a direction changed directly on the fields show without
  // a call to Set.
  UpdateVisuals();
}

}  // namespace Engine
