/*
 * Opens and closes the spin panel from two buttons and keeps the small dot in step with the chosen
 * spin. While enabled it listens for two events: one carries a new spin to the dot, the other, at
 * the end of a shot's roll, recentres the control and sends out a zero spin.
 */
#include "match/SpinPanelSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/events/EventDistribute.h"
#include "match/WhiteHitPointUIHandleMono.h"

#include <glm/glm.hpp>

using Reg::AppEventType;
using Reg::EventDistribute;

void SpinPanelSwitch::Start() {
  // The buttons may outlive this component: their handlers reach it through a weak handle.
  Engine::Ref<SpinPanelSwitch> self(this);
  if (Engine::Button* open = openButton.Get()) open->onClick.AddListener([self] {
      if (SpinPanelSwitch* s = self.Get()) s->Open();
    });
  if (Engine::Button* close = closeButton.Get()) close->onClick.AddListener([self] {
      if (SpinPanelSwitch* s = self.Get()) s->Close();
    });
}

void SpinPanelSwitch::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_WHITE_HIT_POINT, Reg::Callback::Create(this, &SpinPanelSwitch::ShowSpin));
  EventDistribute::AddLintener(AppEventType::BALL_STOP_ROLL_END, Reg::Callback::Create(this, &SpinPanelSwitch::ResetSpin));
}

void SpinPanelSwitch::OnDisable() {
  // The same event and method pairs as in OnEnable; a pair added there needs its counterpart here.
  EventDistribute::RemoveLister(AppEventType::CHANGE_WHITE_HIT_POINT, Reg::Callback::Create(this, &SpinPanelSwitch::ShowSpin));
  EventDistribute::RemoveLister(AppEventType::BALL_STOP_ROLL_END, Reg::Callback::Create(this, &SpinPanelSwitch::ResetSpin));
}

void SpinPanelSwitch::Open() {
  if (Engine::GameObject* p = panel.Get()) p->SetActive(true);
}

void SpinPanelSwitch::Close() {
  if (Engine::GameObject* p = panel.Get()) p->SetActive(false);
}

void SpinPanelSwitch::ShowSpin(const Reg::AppEvent& evt) {
  // The spin scales the radius: (0.5, 0) with a radius of 20 puts the dot at (10, 0).
  if (Engine::RectTransform* dot = indicator.Get()) dot->SetAnchoredPosition(evt.GetValue<glm::vec2>() * indicatorRadius);
}

void SpinPanelSwitch::ResetSpin(const Reg::AppEvent&) {
  if (WhiteHitPointUIHandleMono* spin = control.Get()) spin->ResetPoint();
  // ResetPoint moves the marker without raising an event, so the zero spin is sent here; it also
  // brings the dot back through ShowSpin.
  EventDistribute::DisposeEvent(AppEventType::CHANGE_WHITE_HIT_POINT, glm::vec2(0.0f));
}
