/*
 * Forwards handle calls to the shared tween record. Each call locks the weak pointer first and
 * does nothing if the record is gone or no longer running. Playback controls also skip nested
 * tweens, while setters still reach them. Sequence calls turn "after" and "together with" into
 * times on the timeline, using its current length and the start of the last appended tween.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace Engine {

// The returned pointer keeps the record alive for the caller's whole call, even if a callback
// drops other references to it.
std::shared_ptr<Detail::TweenCore> Tween::Live() const {
  auto core = core_.lock();
  return core && core->Running() ? core : nullptr;
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
  auto core = Live();
  return core && !core->paused;
}

void Tween::Kill(bool complete) {
  auto core = Live();
  if (!core || core->nested) return;
  if (complete) core->Complete();
  core->Kill();
}

void Tween::Pause() {
  if (auto core = Live(); core && !core->nested) core->paused = true;
}

void Tween::Play() {
  if (auto core = Live(); core && !core->nested) core->paused = false;
}

void Tween::Complete() {
  if (auto core = Live(); core && !core->nested) core->Complete();
}

float Tween::Duration() const {
  // Locks directly instead of using Live(), so an ended tween still reports its span while
  // something holds its record.
  auto core = core_.lock();
  return core ? static_cast<float>(core->Span()) : 0.0f;
}

Tween& Tween::SetDelay(float seconds) {
  // Negative and NaN delays become 0.
  if (auto core = Live()) core->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto core = Live()) {
    core->ease = ease;
    // Drops an earlier curve, so the last SetEase call decides.
    core->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  // Stores a copy, so the caller's curve may change or go away afterwards.
  if (auto core = Live()) core->curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto core = Live()) {
    // Any negative count becomes -1 (endless), and 0 plays once.
    core->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto core = Live()) core->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (auto core = Live()) core->SetTarget(target);
  return *this;
}

Tween& Tween::SetId(std::string id) {
  if (auto core = Live()) core->SetId(std::move(id));
  return *this;
}

Tween& Tween::From() {
  if (auto core = Live()) core->MakeFrom();
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto core = Live()) core->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto core = Live()) core->onComplete = std::move(callback);
  return *this;
}

// ----- Sequence -----

std::shared_ptr<Detail::SequenceCore> Sequence::Timeline() const {
  // The cast relies on the constructor taking only a SequenceCore; an ended or empty handle gives
  // null.
  return std::static_pointer_cast<Detail::SequenceCore>(Live());
}

Sequence& Sequence::Append(const Tween& tween) {
  if (auto timeline = Timeline()) {
    // The length is read before the insertion can extend it. The start is recorded only if the
    // insertion succeeds, so a refused tween does not move the point that Join uses.
    const double at = timeline->Length();
    if (timeline->Insert(at, tween.Core())) timeline->SetLastStart(at);
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // Does not record a new start, so several joins line up: after appending 2 s and then 1 s, each
  // joined tween starts at 2.
  if (auto timeline = Timeline()) timeline->Insert(timeline->LastStart(), tween.Core());
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  if (auto timeline = Timeline()) timeline->Insert(at, tween.Core());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // A negative interval counts as 0, so it cannot pull the end back.
  if (auto timeline = Timeline()) timeline->ExtendTo(timeline->Length() + std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // Runs at the end of what has been added so far; tweens appended later do not shift it.
  if (auto timeline = Timeline()) timeline->InsertCallback(timeline->Length(), std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  if (auto timeline = Timeline()) timeline->InsertCallback(at, std::move(callback));
  return *this;
}

}  // namespace Engine
