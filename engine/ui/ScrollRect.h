#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>

namespace Engine {

/// A scroll view: dragging moves `content` inside `viewport` (this object's own rectangle when
/// none is given), which clips it. Movement past the content's edges is refused (`Clamped`),
/// pulled back by a spring after an over-stretch (`Elastic`) or free (`Unrestricted`); a flick
/// glides on with `inertia`. Linked scrollbars show the position and move the content.
/// Normalized positions run from 0 (left, bottom) to 1 (right, top); an elastic view pulled past
/// an edge reads beyond that range.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the spring takes to pull an over-stretched view back.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Share of the speed kept after one second of gliding.
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  /// The normalized position, after every frame in which the view moved.
  UiEvent<glm::vec2> onValueChanged;

  glm::vec2 Velocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool IsDragging() const { return dragging_; }

  glm::vec2 NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  void SetNormalizedPosition(glm::vec2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
  }
  float HorizontalNormalizedPosition() { return Normalized(0); }
  float VerticalNormalizedPosition() { return Normalized(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  UiNode ViewNode() const;
  void UpdateBounds();
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  void SetContentAnchoredPosition(glm::vec2 position);
  /// Bars follow the bounds just measured (measuring rebuilds the content's layout).
  void UpdateScrollbars(glm::vec2 offset);
  void HookScrollbars();
  void UnhookScrollbars();
  float Normalized(int axis);
  /// The normalized position from the bounds as last measured.
  float NormalizedInBounds(int axis) const;
  void SetNormalized(float value, int axis);

  UiRect viewBounds_;
  UiRect contentBounds_;
  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  glm::vec2 pointerStartLocal_{0.0f};
  glm::vec2 contentStartPosition_{0.0f};

  bool hasPrev_ = false;
  UiRect prevViewBounds_;
  UiRect prevContentBounds_;
  glm::vec2 prevPosition_{0.0f};

  Ref<Scrollbar> hooked_[2];
  UiEvent<float>::ListenerId hookIds_[2] = {0, 0};
};

}  // namespace Engine
