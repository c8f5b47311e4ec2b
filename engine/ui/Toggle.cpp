/*
 * Switches a check mark on and off and lets a group keep its toggles exclusive. `group` is the
 * group wanted, joined_ the one registered with, and SyncGroup brings them together; an inactive
 * toggle belongs to none. A change runs through Set, which may be refused by the group, then turns
 * the others off and raises the events.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace Engine {

void Toggle::SetGroup(ToggleGroup* newGroup) {
  group = newGroup;
  SyncGroup();
}

void Toggle::SyncGroup() {
  ToggleGroup* wanted = IsActiveAndEnabled() ? group.Get() : nullptr;
  if (joined_.Get() == wanted) return;
  if (ToggleGroup* old = joined_.Get()) old->UnregisterToggle(this);
  joined_ = wanted;
  if (wanted) {
    wanted->RegisterToggle(this);
    // A toggle that joins while on turns off the others already there.
    if (isOn_) wanted->NotifyToggleOn(this);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SyncGroup();
  UpdateGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* old = joined_.Get()) old->UnregisterToggle(this);
  joined_ = nullptr;
  Selectable::OnDisable();
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  UpdateGraphic();  // the check mark may have been given after the toggle woke
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (!AcceptsPointer(eventData)) return;
  eventData.Use();
  // Goes out before the change, so listeners still see the old state, and also when the group then
  // refuses the change.
  Clicked().Emit(*this);
  SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // The group must be current before its rules are asked.
  SyncGroup();
  ToggleGroup* g = joined_.Get();
  const bool inGroup = g && g->IsActiveAndEnabled();
  if (inGroup && !on && !g->allowSwitchOff) {
    const auto active = g->ActiveToggles();
    if (active.size() == 1 && active.front() == this) return;  // the group keeps one on
  }
  isOn_ = on;
  // isOn_ is already set, so listeners of the toggles going off find this one on; their events
  // come before its own.
  if (inGroup && on) g->NotifyToggleOn(this, notify);
  UpdateGraphic();
  if (notify) onValueChanged.InvokeAs(Name(), "onValueChanged", isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t.Get() == toggle; })) {
    toggles_.emplace_back(toggle);
  }
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
  // Clears out entries whose toggle is gone along the way.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  // Works on a copy, because a listener may enable or disable toggles and so change the list
  // during the loop.
  const auto toggles = toggles_;
  for (const auto& ref : toggles) {
    Toggle* t = ref.Get();
    if (!t || t == toggle || !t->isOn_) continue;
    // Written directly, since Set could refuse to switch off the last one.
    t->isOn_ = false;
    t->UpdateGraphic();
    if (notify) t->onValueChanged.InvokeAs(t->Name(), "onValueChanged", false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const auto& ref : toggles_) {
    if (Toggle* t = ref.Get(); t && t->isOn_) on.push_back(t);
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool old = allowSwitchOff;
  // Lifts the rule in Set that keeps the last toggle on, for the length of the loop.
  allowSwitchOff = true;
  const auto toggles = toggles_;
  for (const auto& ref : toggles) {
    if (Toggle* t = ref.Get()) t->Set(false, notify);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  // Dead entries go first, because the front one is used below without a null check.
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  const auto on = ActiveToggles();
  if (on.empty() && !allowSwitchOff && !toggles_.empty()) {
    Toggle* first = toggles_.front().Get();
    first->isOn_ = true;
    first->UpdateGraphic();
    first->onValueChanged.InvokeAs(first->Name(), "onValueChanged", true);
  } else if (on.size() > 1) {
    // Of several toggles on, the one registered first stays on.
    NotifyToggleOn(on.front());
  }
}

}  // namespace Engine
