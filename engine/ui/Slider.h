#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

/// A value between `minValue` and `maxValue`, shown by a fill (stretched from the start to the
/// value) and a handle (placed at the value), both set through their anchors along the slider's
/// direction. Pressing or dragging inside the handle's parent area sets the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  using Direction = UiDirection;

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  float Value() const;
  /// Clamps (and rounds for whole numbers); notifies the listeners when the value changed.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnEnable() override;
  void LateUpdate() override;
  /// Places the fill and the handle for the current value.
  void UpdateVisuals();

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void UpdateDrag(const PointerEventData& eventData);
  /// The node of the area the pointer moves in (the handle's or the fill's parent, else own).
  UiNode ClickNode() const;

  float value_ = 0.0f;
  glm::vec2 offset_{0.0f};
};

}  // namespace Engine
