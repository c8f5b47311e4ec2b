/*
 * Blocks the screen with one of two panels and keeps it up for a minimum time. Display records the
 * time and picks the panel; Disable compares against that time and either hides at once or starts
 * a routine that hides later. The handle of that routine links the two: a new Display cancels it.
 */
#include "framework/views/WaitingBlockView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/util/Tools.h"

#include <memory>
#include <random>
#include <stdexcept>

namespace {

Engine::GameObject* ChildAt(Engine::GameObject& view, const char* path) {
  Engine::Transform* found = view.GetTransform().Find(path);
  if (!found) Engine::Log().warn("{}: no panel at {}", view.Name(), path);
  // A missing panel is only logged; ShowPanel skips a null one, so the blocker still works without
  // it.
  return found ? &found->GetGameObject() : nullptr;
}

/// The panel choice is cosmetic: it must not draw from the game's seeded sequence, or a seeded
/// game would play differently whenever the blocker shows.
bool CoinFlip() {
  static std::minstd_rand generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 1)(generator) == 0;
}

}  // namespace

void WaitingBlockView::StartUp() {
  UIView::StartUp();
  _load1To7 = ChildAt(*GetGameObject(), "Root/Load1to7");
  _load9To15 = ChildAt(*GetGameObject(), "Root/Load9to15");
  // Only the chosen panel is ever visible, whatever the template left on.
  for (auto* panel : {_load1To7.Get(), _load9To15.Get()}) {
    if (panel) panel->SetActive(false);
  }
}

void WaitingBlockView::ShowPanel(Engine::Ref<Engine::GameObject> panel) {
  if (auto* now = _nowLoadPanel.Get(); now && now != panel.Get()) now->SetActive(false);
  if (auto* shown = panel.Get()) shown->SetActive(true);
  _nowLoadPanel = panel;
}

void WaitingBlockView::Display(ContentPtr content) {
  auto waiting = std::dynamic_pointer_cast<WaitingContent>(content);
  if (!waiting) throw std::invalid_argument("WaitingBlockView 需要 WaitingContent 才能显示");
  EnsureStartedUp();
  // Otherwise a hide requested for the previous showing would close this one early.
  StopRoutine(pendingHide_);
  pendingHide_ = {};
  UIView::Display(content);
  _displayTime = Engine::Time::UnscaledTime();
  WaitingContent::Mode mode = waiting->_m;
  if (mode == WaitingContent::Mode::random) mode = CoinFlip() ? WaitingContent::Mode::smail : WaitingContent::Mode::big;
  ShowPanel(mode == WaitingContent::Mode::big ? _load9To15 : _load1To7);
}

void WaitingBlockView::Disable(ContentPtr content) {
  // Shown at 10.00, a call at 10.25 hides at once; one at 10.04 waits a full 0.1 s, until about
  // 10.14.
  if (Engine::Time::UnscaledTime() - _displayTime > MIN_VISIBLE_SECONDS || !GetGameObject()->ActiveSelf()) {
    StopRoutine(pendingHide_);
    pendingHide_ = {};
    UIView::Disable(content);
    return;
  }
  // A repeated call neither restarts the wait nor replaces the content that ExitAnimEnd will
  // receive.
  if (pendingHide_) return;  // already on its way out
  pendingHide_ = StartRoutine(Tools::WaitForUnscaledSeconds(static_cast<float>(MIN_VISIBLE_SECONDS), [this, content] {
    pendingHide_ = {};
    UIView::Disable(content);
  }));
}
