#pragma once

#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace Engine {

/// Runs the tweens of one runtime, after the frame's routines. Tweens made while it runs (in a
/// tween's callbacks) join at the end of the pass and first move in the next frame; killed and
/// finished ones leave at the end of the pass, so callbacks may kill or start tweens freely.
class TweenSystem final : public System {
 public:
  explicit TweenSystem(Runtime& runtime) : runtime_(runtime) {}

  /// The current runtime's scheduler, added to it on first use. Installing it at start-up
  /// (Of(runtime)) is better: a runtime should not gain systems while it runs them.
  static TweenSystem& Get();
  static TweenSystem& Of(Runtime& runtime);

  void Add(std::shared_ptr<Detail::TweenCore> tween);
  /// Kills the tweens bound to `target` (completing them first with `complete`); returns how many.
  int Kill(const Object* target, bool complete = false);
  /// Running tweens, sequences counting once.
  int ActiveCount() const;

  void AfterRoutines() override;

 private:
  void Prune();

  Runtime& runtime_;
  std::vector<std::shared_ptr<Detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<Detail::TweenCore>> joining_;
  bool running_ = false;
};

}  // namespace Engine
