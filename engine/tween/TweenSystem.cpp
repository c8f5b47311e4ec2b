/*
 * Drives one runtime's tweens each frame and drops those that have ended or that a sequence has
 * taken over. A tween enters through Add, moves in AfterRoutines and leaves in Prune. While a pass
 * runs, running_ sends new tweens to joining_, so the list being walked keeps its size until Prune
 * merges the two.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

namespace Engine {

TweenSystem& TweenSystem::Get() { return Of(Runtime::Current()); }

TweenSystem& TweenSystem::Of(Runtime& runtime) { return runtime.GetOrAddSystem<TweenSystem>(runtime); }

void TweenSystem::Add(std::shared_ptr<Detail::TweenCore> tween) {
  if (!tween) return;
  (running_ ? joining_ : tweens_).push_back(std::move(tween));
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  // Completing runs callbacks, which may add tweens: walk a copy.
  auto all = tweens_;
  all.insert(all.end(), joining_.begin(), joining_.end());
  int count = 0;
  for (auto& t : all) {
    if (!t->Running() || t->nested || !t->HasTarget() || t->Target().Get() != target) continue;
    if (complete) t->Complete();
    t->Kill();
    ++count;
  }
  // During a pass, pruning here would shift the indices AfterRoutines is walking; the pass prunes
  // when it ends.
  if (!running_) Prune();
  return count;
}

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (const auto* list : {&tweens_, &joining_}) {
    for (const auto& t : *list) count += t->Running() && !t->nested ? 1 : 0;
  }
  return count;
}

void TweenSystem::AfterRoutines() {
  const double scaled = runtime_.DeltaTime();
  const double unscaled = runtime_.UnscaledDeltaTime();
  running_ = true;
  // The list only grows through joining_ during the pass, so indices stay valid.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    const auto tween = tweens_[i];
    if (tween->nested) continue;
    tween->Advance(tween->unscaled ? unscaled : scaled);
  }
  running_ = false;
  Prune();
}

void TweenSystem::Prune() {
  // Dropping a nested tween does not destroy it, since its sequence holds a shared pointer too.
  std::erase_if(tweens_, [](const auto& t) { return !t->Running() || t->nested; });
  for (auto& t : joining_) {
    if (t->Running() && !t->nested) tweens_.push_back(std::move(t));
  }
  joining_.clear();
}

}  // namespace Engine
