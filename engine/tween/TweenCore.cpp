#include "engine/tween/TweenCore.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Detail {

namespace {
// Durations arrive as floats (0.1f is 0.10000000149 s) while frame time adds up in doubles;
// a microsecond of slack keeps six 1/60 s frames from missing a 0.1 s end.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void TweenCore::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  hasTarget_ = target != nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    who_ = go->Name();
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    who_ = component->Name();
  }
}

void TweenCore::SetId(std::string id) { who_ = std::move(id); }

double TweenCore::Length() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * std::max(1, loops);
}

void TweenCore::RunGuarded(const char* what, const std::function<void()>& call) const {
  Guarded(who_, what, call);
}

float TweenCore::EaseProgress(float p) const {
  return curve ? curve->EvaluateProgress(p) : Evaluate(ease, p);
}

void TweenCore::Advance(double dt) {
  if (state_ != State::Running || paused) return;
  // Nothing moves under a zero time scale; only a lost target still ends the tween.
  if (begun_ && dt <= 0.0) {
    if (hasTarget_ && !target_) state_ = State::Killed;
    return;
  }
  Seek(elapsed_ + dt);
}

void TweenCore::Seek(double time, bool forceEnd) {
  if (state_ != State::Running) return;
  bool stepped = false;
  RunGuarded("tween step", [&] {
    Step(time, forceEnd);
    stepped = true;
  });
  // A getter or setter that throws would throw again every frame: log it once and stop.
  if (!stepped) Kill();
}

void TweenCore::Complete() {
  if (state_ != State::Running) return;
  Seek(elapsed_, true);
}

void TweenCore::MakeFrom() {
  if (state_ != State::Running || begun_) return;
  if (hasTarget_ && !target_) {
    Kill();
    return;
  }
  RunGuarded("tween From", [this] { ApplyFrom(); });
}

void TweenCore::Step(double time, bool forceEnd) {
  if (hasTarget_ && !target_) {
    state_ = State::Killed;
    return;
  }
  elapsed_ = std::max(elapsed_, time);
  if (!forceEnd && elapsed_ + kTimeSlack < delay) return;
  if (!begun_) {
    begun_ = true;
    Begin();
    if (state_ != State::Running) return;
  }
  const double length = Length();
  const double local = std::max(0.0, elapsed_ - delay);
  const bool atEnd = forceEnd || local + kTimeSlack >= length;
  Render(atEnd && std::isfinite(length) ? length : local, atEnd);
  if (state_ != State::Running) return;
  if (onUpdate) {
    const auto call = onUpdate;  // the callback may replace itself
    RunGuarded("tween OnUpdate", call);
  }
  if (!atEnd || state_ != State::Running) return;
  state_ = State::Completed;
  if (onComplete) {
    const auto call = onComplete;
    RunGuarded("tween OnComplete", call);
  }
}

// ----- EasedTween -----

void EasedTween::Render(double local, bool atEnd) {
  float p = 1.0f;
  if (atEnd) {
    // The last loop ends on the end value, or on the start value for an even yoyo count.
    const int last = loops > 0 ? loops - 1 : 0;
    if (loopType == LoopType::Yoyo && last % 2 == 1) p = 0.0f;
  } else if (duration > 0.0f) {
    const double d = duration;
    const double loop = std::floor(local / d);
    p = static_cast<float>((local - loop * d) / d);
    if (loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1) p = 1.0f - p;
  }
  Apply(EaseProgress(p));
}

// ----- SequenceCore -----

double SequenceCore::Length() const {
  double length = end_;
  for (const auto& item : items_) {
    if (item.tween) length = std::max(length, item.at + item.tween->Span());
  }
  return length;
}

bool SequenceCore::Accepting() const {
  if (!Running() || Begun()) {
    Log().warn("sequence: cannot add to a sequence that has started or finished");
    return false;
  }
  return true;
}

void SequenceCore::Place(Item item) {
  auto at = std::upper_bound(items_.begin(), items_.end(), item.at,
                             [](double t, const Item& i) { return t < i.at; });
  items_.insert(at, std::move(item));
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!Accepting()) return false;
  if (!tween || tween.get() == this || tween->nested || !tween->Running()) {
    Log().warn("sequence: a tween that is finished or already in a sequence cannot be added");
    return false;
  }
  tween->nested = true;
  tween->paused = false;
  tween->ResetClock();
  // The sequence must end: an endless child plays once here.
  if (tween->loops < 0) tween->loops = 1;
  Place({std::max(0.0, at), tween, nullptr, false});
  return true;
}

bool SequenceCore::ExtendTo(double end) {
  if (!Accepting()) return false;
  end_ = std::max(end_, end);
  return true;
}

bool SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  if (!Accepting()) return false;
  Place({std::max(0.0, at), nullptr, std::move(callback), false});
  return true;
}

void SequenceCore::Render(double local, bool atEnd) {
  for (auto& item : items_) {
    if (!Running()) return;  // a callback killed the sequence
    if (!atEnd && local + kTimeSlack < item.at) break;
    if (item.tween) {
      item.tween->Seek(local - item.at, atEnd);
    } else if (!item.fired) {
      item.fired = true;
      if (item.callback) RunGuarded("sequence callback", item.callback);
    }
  }
}

}  // namespace Engine::Detail
