/*
 * Wires the pause button to the pause menu and leaves the match when the view is destroyed.
 */
#include "match/GameMainUIView.h"

#include "engine/core/GameObject.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"
#include "match/SuspendUI.h"
#include "pool/BasePlayer.h"

#include <memory>

void GameMainUIView::StartUp() {
  AnimUIView::StartUp();
  if (!pauseButton) pauseButton = GetComponent<Engine::Button>();
  // The click handler holds a handle and not a bare pointer, so a click after the view is gone
  // does nothing.
  Engine::Ref<GameMainUIView> self(this);
  if (Engine::Button* button = pauseButton.Get()) button->onClick.AddListener([self] {
      if (GameMainUIView* view = self.Get()) view->AddMeauListener();
    });
}

void GameMainUIView::AddMeauListener() {
  // The visit has ended and its result is on its way: there is nothing left to pause.
  if (MatchManager::GetInstance()->ResultPending()) return;
  UIManager::GetInstance()->Display<SuspendUI>(std::make_shared<SuspendUIContent>());
  // This flag is static and shared: FineAimWheel::AimableCue refuses every turn while it is false.
  // Nothing in this class sets it back to true.
  BallPoolCore::Pool::BasePlayer::EnableInput = false;
}

void GameMainUIView::OnDestroy() {
  AnimUIView::OnDestroy();
  MatchManager::GetInstance()->ExitGame(nullptr);
}
