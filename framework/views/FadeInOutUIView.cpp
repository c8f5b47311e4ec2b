/*
 * Shows and hides a view by tweening the alpha of its canvas group. Display activates the object
 * before fading in; Disable deactivates it once the fade out completes. Both share one tween, so a
 * new call replaces the fade in progress.
 */
#include "framework/views/FadeInOutUIView.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

#include <utility>

void FadeInOutUIView::StartUp() {
  UIView::StartUp();
  _canvasGroup = GetComponent<Engine::CanvasGroup>();
  if (!_canvasGroup) _canvasGroup = GetGameObject()->AddComponent<Engine::CanvasGroup>();
}

Engine::Tween& FadeInOutUIView::Fade(float from, float to, float seconds) {
  fade_.Kill();
  Engine::Ref<Engine::CanvasGroup> group = _canvasGroup;
  // The start value is written at once: a hide begun at alpha 0.4 jumps to 1, then runs to 0.
  if (auto* g = group.Get()) g->alpha = from;
  fade_ = Engine::Tweens::Fade([group] { return group ? group->alpha : 0.0f; },
                               [group](float a) {
                                 if (auto* g = group.Get()) g->alpha = a;
                               },
                               to, seconds);
  fade_.SetTarget(this);
  fade_.SetUpdate(true);  // views come and go also while the game is held still
  return fade_;
}

void FadeInOutUIView::Display(ContentPtr content) {
  EnsureStartedUp();
  GetGameObject()->SetActive(true);
  Engine::Ref<FadeInOutUIView> self(this);
  Fade(0.0f, 1.0f, InTime).OnComplete([self, content] {
    if (auto* view = self.Get()) view->EnterAnimEnd(content);
  });
}

void FadeInOutUIView::Disable(ContentPtr content) {
  EnsureStartedUp();
  Engine::Ref<FadeInOutUIView> self(this);
  Fade(1.0f, 0.0f, OutTime).OnComplete([self, content] {
    if (auto* view = self.Get()) {
      // ExitAnimEnd runs while the object is still active, the reverse of UIView::Disable.
      view->ExitAnimEnd(content);
      view->GetGameObject()->SetActive(false);
    }
  });
}
