/*
 * Plays the slider's show and hide animations on CUE_ENTER and CUE_EXIT and switches vertical
 * scrolling on and off with them. The listeners are added in OnEnable and removed in OnDisable,
 * and both handlers share isPlay, which turns repeated events into no-ops.
 */
#include "match/CuePowerCallBack.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/ScrollRect.h"
#include "framework/events/EventDistribute.h"

using Reg::AppEventType;
using Reg::Callback;
using Reg::EventDistribute;

void CuePowerCallBack::Awake() {
  curAni = GetComponent<Engine::Animation>();
  scrollRect_ = GetComponent<Engine::ScrollRect>();
}

void CuePowerCallBack::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CUE_ENTER, Callback::Create(this, &CuePowerCallBack::OnCueEnter));
  EventDistribute::AddLintener(AppEventType::CUE_EXIT, Callback::Create(this, &CuePowerCallBack::OnCueExit));
}

void CuePowerCallBack::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::CUE_ENTER, Callback::Create(this, &CuePowerCallBack::OnCueEnter));
  EventDistribute::RemoveLister(AppEventType::CUE_EXIT, Callback::Create(this, &CuePowerCallBack::OnCueExit));
}

void CuePowerCallBack::OnCueEnter(const Reg::AppEvent&) {
  if (!isPlay) return;
  if (Engine::ScrollRect* area = scrollRect_.Get()) area->vertical = true;
  if (Engine::Animation* animation = curAni.Get()) animation->Play(displayAnimName);
  isPlay = false;
}

void CuePowerCallBack::OnCueExit(const Reg::AppEvent&) {
  // As isPlay starts out true, a CUE_EXIT that comes before the first CUE_ENTER neither plays the
  // animation nor touches the scroll area.
  if (isPlay) return;
  if (Engine::ScrollRect* area = scrollRect_.Get()) area->vertical = false;
  if (Engine::Animation* animation = curAni.Get()) animation->Play(disableAnimName);
  isPlay = true;
}
