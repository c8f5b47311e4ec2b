#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

namespace Engine {

/// Colours a control multiplies into its target graphic for each state.
struct ColorBlock {
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  /// Seconds (real time) to blend from one state's colour to the next.
  float fadeDuration = 0.1f;
};

/// Base of the controls the pointer works: the interactable switch (also refused by a canvas
/// group above), the pressed state and the colour tint of the target graphic (the object's own
/// graphic unless another is given).
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  /// Raised when a button or a toggle takes a click, before it acts on it: the one place for a
  /// press's sound (the engine knows no sounds of its own).
  static Signal<Selectable&>& Clicked();

  /// `interactable`, and no canvas group above says otherwise.
  bool IsInteractable() const;
  bool IsPressed() const { return pointerDown_; }
  State CurrentState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData&) override {}
  void OnDeselect(BaseEventData&) override {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  void UpdateTint(bool instant);
  /// True for the primary button on an active, enabled control that is interactable: the
  /// presses, clicks and drags a control answers.
  bool AcceptsPointer(const PointerEventData& eventData) const {
    return eventData.button == 0 && IsActiveAndEnabled() && IsInteractable();
  }

  bool pointerDown_ = false;

 private:
  glm::vec4 tint_{1.0f};
  bool tintStarted_ = false;
};

}  // namespace Engine
