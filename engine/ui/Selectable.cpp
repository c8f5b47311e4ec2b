/*
 * Turns the interactable switch, the canvas groups above and a held press into one state, and that
 * state into a tint on the target graphic. Pointer handlers only record the press; LateUpdate
 * fades toward the state's colour, while a press or enabling sets it at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Engine {

Signal<Selectable&>& Selectable::Clicked() {
  // One signal serves all controls, built on first use; listeners learn which control it was from
  // the argument.
  static Signal<Selectable&> clicked;
  return clicked;
}

bool Selectable::IsInteractable() const {
  const GameObject* owner = GetGameObject();
  return interactable && (!owner || CanvasGroup::AllowsInteraction(*owner));
}

Selectable::State Selectable::CurrentState() const {
  // Disabled wins over a held press.
  if (!IsInteractable()) return State::Disabled;
  return pointerDown_ ? State::Pressed : State::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  pointerDown_ = true;
  UpdateTint(true);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Interactability is not asked here, so a control switched off while held still lets go of its
  // press.
  if (eventData.button != 0) return;
  pointerDown_ = false;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(true); }

void Selectable::OnDisable() {
  pointerDown_ = false;
  // Hands the graphic back untinted; clearing tintStarted_ then makes the next tint jump rather
  // than fade from an old colour.
  if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) g->SetTint(glm::vec4(1.0f));
  tintStarted_ = false;
}

void Selectable::LateUpdate() { UpdateTint(false); }

void Selectable::UpdateTint(bool instant) {
  Graphic* g = targetGraphic.Get();
  if (!g || transition != Transition::ColorTint) return;
  glm::vec4 target = colors.normalColor;
  switch (CurrentState()) {
    case State::Normal: target = colors.normalColor; break;
    case State::Pressed: target = colors.pressedColor; break;
    case State::Disabled: target = colors.disabledColor; break;
  }
  target *= colors.colorMultiplier;
  target = glm::clamp(target, glm::vec4(0.0f), glm::vec4(1.0f));
  if (instant || !tintStarted_ || colors.fadeDuration <= 0.0f) {
    tint_ = target;
  } else {
    // Moves at a pace that covers the whole colour range in fadeDuration.
    const float step = static_cast<float>(Time::UnscaledDeltaTime()) / colors.fadeDuration;
    // Each channel moves by at most one step and lands exactly on the target. With a fade of 0.1 s
    // and a frame of 0.016 s the step is 0.16, so going from 1 to 0.78 takes two frames.
    const glm::vec4 d = target - tint_;
    tint_ += glm::clamp(d, glm::vec4(-step), glm::vec4(step));
  }
  tintStarted_ = true;
  g->SetTint(tint_);
}

}  // namespace Engine
