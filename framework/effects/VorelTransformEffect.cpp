/*
 * Plays configured steps as a sequence of groups. PlayEffect sorts the enabled steps into
 * m_mainLine, and NextGroup takes the next group from index and starts it. Continue then listens
 * for one step of that group to end and returns to NextGroup, until Finish fires the closing event
 * and may schedule another round. m_mainLine, nowIndex and hooked_ are raw pointers into the
 * shared_ptr lists, so those steps must stay alive while a sequence uses them.
 */
#include "framework/effects/VorelTransformEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>

Engine::GameObject* VorelTransformEffect::EffectObj() const {
  if (Engine::GameObject* target = m_effectObj.Get()) return target;
  return GetGameObject();
}

// With value 5 (Move and Scale), 4 gives 5 & 4 == 4, true, and 2 gives 0, false.
bool VorelTransformEffect::HasEnum(int value, int hasEnum) { return value == -1 || (value & hasEnum) == hasEnum; }

void VorelTransformEffect::BuildMainLine(bool inverted) {
  m_mainLine.clear();
  const auto add = [this](int kind, const auto& steps) {
    if (!HasEnum(effectElement, kind)) return;
    for (const auto& step : steps) m_mainLine.push_back(step.get());
  };
  add(static_cast<int>(EffectElement::Scale), m_scaleEffects);
  add(static_cast<int>(EffectElement::Move), m_moveEffects);
  add(static_cast<int>(EffectElement::Rotation), m_rotationEffects);
  add(static_cast<int>(EffectElement::Wait), m_waitEffects);
  add(static_cast<int>(EffectElement::Color), m_colorEffects);
  // Stable, so steps with equal IDs keep the order of the add calls above in both directions; only
  // differing IDs are reversed.
  std::stable_sort(m_mainLine.begin(), m_mainLine.end(), [inverted](const Effect* a, const Effect* b) {
    return inverted ? a->ID() > b->ID() : a->ID() < b->ID();
  });
}

bool VorelTransformEffect::HasRepeatID() {
  BuildMainLine(Inverted);
  // The list is sorted by ID, so equal IDs are neighbours and one pass finds them. Steps of
  // disabled kinds are not compared.
  for (size_t i = 1; i < m_mainLine.size(); ++i) {
    if (m_mainLine[i - 1]->ID() == m_mainLine[i]->ID()) return true;
  }
  return false;
}

void VorelTransformEffect::PlayEffect(bool inverted) {
  if (isplaying) return;
  if (!IsActiveAndEnabled()) {
    Engine::Log().warn("{}: an effect cannot play on an inactive object", Name());
    return;
  }
  BuildMainLine(inverted);
  Inverted = inverted;
  // Set before the opening event: a listener that calls PlayEffect is ignored, and one that calls
  // Stop makes NextGroup return at once.
  isplaying = true;
  index = 0;
  // Backwards with InvertedABEvent false, the sequence opens with aftorPlayingEvent and Finish
  // closes it with beforePlayingEvent.
  const bool beforeRole = !inverted || InvertedABEvent;
  if (beforeRole && ins_beforePlayingTheEffectEvent) beforePlayingEvent.InvokeAs(Name(), "beforePlayingEvent");
  if (!beforeRole && ins_afterPlayingTheEffectEvent) aftorPlayingEvent.InvokeAs(Name(), "aftorPlayingEvent");
  NextGroup();
}

void VorelTransformEffect::NextGroup() {
  if (!isplaying) return;
  if (index >= m_mainLine.size()) {
    Finish();
    return;
  }
  nowIndex.clear();
  // Steps 1, 2, 3, 4 with 2 and 3 flagged play forwards as {1, 2, 3} then {4}, and backwards as
  // {4} then {3, 2, 1}. A flag on the very first step has no effect forwards.
  if (!Inverted) {
    nowIndex.push_back(m_mainLine[index++]);
    while (index < m_mainLine.size() && m_mainLine[index]->PlayAtSameTimeAsBeforeAnim) {
      nowIndex.push_back(m_mainLine[index++]);
    }
    for (Effect* step : nowIndex) step->PlayEffect(*this, false);
    // Later steps of the group may outlast the first; the sequence goes on when the first ends.
    Continue(nowIndex.front());
    return;
  }
  // Backwards the flags point the other way: a flagged run belongs with the step after it.
  while (index < m_mainLine.size() && m_mainLine[index]->PlayAtSameTimeAsBeforeAnim) {
    nowIndex.push_back(m_mainLine[index++]);
  }
  if (index < m_mainLine.size()) nowIndex.push_back(m_mainLine[index++]);
  for (Effect* step : nowIndex) step->Bind(*this, true);
  StartRoutine(StartTogether(nowIndex));
}

// Delays the shorter steps so that all end together: times 2.0, 1.5 and 0.5 start at 0, 0.5 and
// 1.5 and end at 2.0. The group is taken by value because the coroutine may still be waiting after
// nowIndex has changed.
Engine::Routine VorelTransformEffect::StartTogether(std::vector<Effect*> group) {
  const double frame = Engine::Time::DeltaTime() > 0.0 ? Engine::Time::DeltaTime() : 1.0 / 60.0;
  std::vector<std::pair<float, Effect*>> timed;
  for (Effect* step : group) timed.emplace_back(step->GetTime(static_cast<float>(frame)), step);
  // Longest first; a stalled step (-1) never ends, so it counts as the longest.
  std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
    // Two stalled steps compare as equal, which keeps the ordering valid for the sort.
    if (a.first < 0.0f || b.first < 0.0f) return a.first < 0.0f && b.first >= 0.0f;
    return a.first > b.first;
  });
  for (size_t i = 0; i < timed.size(); ++i) {
    // There is no end time to line up with after a stalled step, so the next step starts without a
    // wait.
    if (i > 0 && timed[i - 1].first >= 0.0f) {
      const float gap = timed[i - 1].first - timed[i].first;
      if (gap > 0.0f) co_await Engine::WaitForSeconds(gap);
    }
    timed[i].second->PlayEffect(*this, true);
  }
  Continue(timed.back().second);
}

void VorelTransformEffect::Continue(Effect* after) {
  // A step that has already ended would leave a new listener waiting, so the sequence moves on
  // directly.
  if (!after->IsRunning()) {
    NextGroup();
    return;
  }
  Unhook();
  hooked_ = after;
  hookId_ = after->nextEffectEvent.AddListener([this] {
    // Unhooked first because NextGroup may hook the next step, and hooked_ and hookId_ hold one
    // listener at a time.
    Unhook();
    NextGroup();
  });
}

void VorelTransformEffect::Unhook() {
  if (hooked_) hooked_->nextEffectEvent.RemoveListener(hookId_);
  hooked_ = nullptr;
  hookId_ = 0;
}

void VorelTransformEffect::Finish() {
  const bool afterRole = !Inverted || InvertedABEvent;
  if (afterRole && ins_afterPlayingTheEffectEvent) aftorPlayingEvent.InvokeAs(Name(), "aftorPlayingEvent");
  if (!afterRole && ins_beforePlayingTheEffectEvent) beforePlayingEvent.InvokeAs(Name(), "beforePlayingEvent");
  // Cleared only after the closing event, so a PlayEffect call from its listeners is ignored.
  isplaying = false;
  nowIndex.clear();
  if (!IsActiveAndEnabled()) return;
  // The next round starts on the next frame, so a sequence that takes no time cannot recurse.
  if (loop == LoopType::Loop) StartRoutine(PlayNextFrame(InvertedByAutoPlay));
  // Ping_Pang flips the direction just played, while Loop uses InvertedByAutoPlay whichever way
  // this round ran.
  if (loop == LoopType::Ping_Pang) StartRoutine(PlayNextFrame(!Inverted));
}

Engine::Routine VorelTransformEffect::PlayNextFrame(bool inverted) {
  co_await Engine::NextFrame();
  PlayEffect(inverted);
}

void VorelTransformEffect::Stop() {
  // Cancels steps still waiting in StartTogether and a round scheduled by Finish. This is why Stop
  // does not check isplaying, which is already false between rounds.
  StopAllRoutines();
  Unhook();
  for (Effect* step : m_mainLine) step->MarkStopped();
  isplaying = false;
  index = 0;
}

void VorelTransformEffect::StopAndToEnd() {
  if (!isplaying) return;
  // Stop leaves nowIndex filled, and the copy keeps the loop below independent of changes to it.
  const std::vector<Effect*> group = nowIndex;
  Stop();
  for (Effect* step : group) step->ToEnd();
  nowIndex.clear();
}

void VorelTransformEffect::Start() {
  // When both automatic flags are set, the second of the two hooks to run is ignored while the
  // sequence is playing.
  if (m_playIsOnAwake) PlayEffect(InvertedByAutoPlay);
}

void VorelTransformEffect::OnEnable() {
  if (m_playIsOnEnable) PlayEffect(InvertedByAutoPlay);
}

void VorelTransformEffect::OnDisable() { Stop(); }
