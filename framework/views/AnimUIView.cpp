/*
 * Shows and hides a view in step with its animation clips: a show or hide starts its clip, then a
 * game-time wait of the clip's length, and both share one routine handle, so starting either
 * cancels the other's pending end.
 */
#include "framework/views/AnimUIView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animation.h"
#include "framework/util/Tools.h"

#include <utility>

void AnimUIView::StartUp() {
  UIView::StartUp();
  _animation = GetComponent<Engine::Animation>();
  if (!_animation) Engine::Log().warn("{}: an animated view without an Animation shows and hides at once", Name());
}

// A length of 0 still goes through the wait, so the hook comes on a later frame.
float AnimUIView::PlayClip(const std::string& clip) {
  Engine::Animation* animation = _animation.Get();
  if (!animation) return 0.0f;
  animation->clip = clip;
  return animation->Play(clip) ? animation->ClipLength(clip) : 0.0f;
}

void AnimUIView::Display(ContentPtr content) {
  EnsureStartedUp();
  GetGameObject()->SetActive(true);
  const float length = PlayClip(displayAnimName);
  StopRoutine(_waitForSeconds);
  _waitForSeconds = StartRoutine(Tools::WaitForSeconds(length, [this, content] {
    // Cleared before the hook: EnterAnimEnd may call Disable, whose new handle would otherwise be
    // wiped here.
    _waitForSeconds = {};
    EnterAnimEnd(content);
  }));
}

void AnimUIView::Disable(ContentPtr content) {
  if (!GetGameObject()->ActiveSelf()) return;
  const float length = PlayClip(disableAnimName);
  StopRoutine(_waitForSeconds);
  _waitForSeconds = StartRoutine(Tools::WaitForSeconds(length, [this, content] {
    ExitAnimEnd(content);
    GetGameObject()->SetActive(false);
    _waitForSeconds = {};
  }));
}
