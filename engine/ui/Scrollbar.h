#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

/// A position from 0 to 1 with a handle that covers `size` (0..1) of its sliding area (the
/// handle's parent). Dragging the handle moves it; pressing beside it jumps there.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
 public:
  using Direction = UiDirection;

  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  /// More than 1: the value snaps to that many evenly spaced positions.
  int numberOfSteps = 0;
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float Size() const { return size_; }
  void SetSize(float size);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnEnable() override;
  void UpdateVisuals();

 private:
  void Set(float value, bool notify);
  void UpdateDrag(glm::vec2 screenPoint);
  UiNode AreaNode() const;

  float value_ = 0.0f;
  float size_ = 0.2f;
  glm::vec2 offset_{0.0f};
};

}  // namespace Engine
