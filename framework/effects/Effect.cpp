/*
 * Drives one timed step from start to end as a routine of its player. PlayEffect binds the player
 * and direction, then Run fires the start event, advances dur frame by frame, hands the progress
 * to the subclass's Apply and finally fires the end event and nextEffectEvent. ToEnd and GetTime
 * work outside that routine: the first relies on an earlier Bind, the second only simulates the
 * clock.
 */
#include "framework/effects/Effect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/effects/VorelTransformEffect.h"

namespace {
// A step slower than this is taken as stalled (GetTime gives up rather than spin).
constexpr int kMaxSimulatedFrames = 1000000;
}  // namespace

Engine::GameObject* Effect::Target() const {
  if (Engine::GameObject* own = m_effectObj.Get()) return own;
  return player_ ? player_->EffectObj() : nullptr;
}

void Effect::PlayEffect(VorelTransformEffect& content, bool inverted) {
  Bind(content, inverted);
  running_ = true;
  content.StartRoutine(Run());
}

Engine::Routine Effect::Run() {
  if (Engine::GameObject* target = Target(); target && !target->ActiveSelf()) target->SetActive(true);
  CallStartEvent();
  dur = 0.0f;
  const bool runnable = CanRun();
  if (runnable) {
    Begin();
  } else {
    Engine::Log().warn("{}: its target has nothing it can change; the step is skipped", m_Name);
  }
  while (true) {
    // Tested before the advance, so the frame that carries dur past m_Time still applies its value
    // and the step ends one frame later. A zero m_Time leaves here before any division by it.
    if (!runnable || dur > m_Time || m_Time == 0.0f) {
      // Cleared first so that handlers of the closing events see the step as no longer running.
      running_ = false;
      CallEndEvent();
      nextEffectEvent.InvokeAs(m_Name, "nextEffectEvent");
      co_return;
    }
    if (player_->Pause) {
      co_await Engine::NextFrame();
      continue;
    }
    const float step = static_cast<float>(Engine::Time::DeltaTime());
    dur += isUseSpeed ? step * m_SpeedAnimCurve.Evaluate(dur / m_Time) : step;
    const float progress = dur / m_Time;
    Apply(inverted_ ? 1.0f - progress : progress);
    co_await Engine::NextFrame();
  }
}

// Replays the advance of Run with a fixed frame length. With m_Time 1, no speed curve and
// deltaTime 0.25, four frames reach exactly 1, which is not past the end, so a fifth is counted
// and the result is 1.25.
float Effect::GetTime(float deltaTime) const {
  if (m_Time == 0.0f) return 0.0f;
  if (!(deltaTime > 0.0f)) return -1.0f;
  float progressTime = 0.0f;
  float real = 0.0f;
  for (int frame = 0; frame < kMaxSimulatedFrames; ++frame) {
    if (progressTime > m_Time) return real;
    const float speed = isUseSpeed ? m_SpeedAnimCurve.Evaluate(progressTime / m_Time) : 1.0f;
    if (!(speed > 0.0f)) return -1.0f;
    progressTime += deltaTime * speed;
    real += deltaTime;
  }
  return -1.0f;
}

void Effect::CallStartEvent() {
  // Backwards the roles swap, so the after event opens the run, unless InvertedABEvent keeps them.
  if (!inverted_ || InvertedABEvent) {
    if (ins_beforePlayingTheEffectEvent) beforePlayingTheEffectEvent.InvokeAs(m_Name, "beforePlayingTheEffectEvent");
  } else if (ins_afterPlayingTheEffectEvent) {
    afterPlayingTheEffectEvent.InvokeAs(m_Name, "afterPlayingTheEffectEvent");
  }
}

void Effect::CallEndEvent() {
  if (!inverted_ || InvertedABEvent) {
    if (ins_afterPlayingTheEffectEvent) afterPlayingTheEffectEvent.InvokeAs(m_Name, "afterPlayingTheEffectEvent");
  } else if (ins_beforePlayingTheEffectEvent) {
    beforePlayingTheEffectEvent.InvokeAs(m_Name, "beforePlayingTheEffectEvent");
  }
}

void Effect::ToEnd() {
  if (CanRun()) Apply(inverted_ ? 0.0f : 1.0f);
}

const Engine::AnimationCurve& Effect::CurveFor(int component) const {
  switch (component) {
    case 0: return AnimCurveForX;
    case 1: return AnimCurveForY;
    case 2: return AnimCurveForZ;
    default: return AnimCurveForW;
  }
}

bool Effect::ControlFor(int component) const {
  switch (component) {
    case 0: return ctrlX;
    case 1: return ctrlY;
    case 2: return ctrlZ;
    default: return ctrlW;
  }
}
