#pragma once

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class LoopType {
  Restart,  ///< every loop runs start → end
  Yoyo,     ///< loops alternate start → end and end → start
};

namespace Detail {

/// The record behind a Tween handle. The scheduler (or the sequence it belongs to) owns it;
/// handles hold it weakly. Time moves forward only.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // ----- Configuration, written through the handle -----
  float duration = 0.0f;
  float delay = 0.0f;
  int loops = 1;  ///< -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = DefaultEase;
  std::shared_ptr<const AnimationCurve> curve;  ///< replaces `ease` when set
  bool unscaled = false;
  bool paused = false;
  bool nested = false;  ///< owned by a sequence, which drives it
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  void SetTarget(Object* target);
  void SetId(std::string id);
  const Ref<Object>& Target() const { return target_; }
  bool HasTarget() const { return hasTarget_; }

  bool Running() const { return state_ == State::Running; }
  bool Begun() const { return begun_; }
  /// Playing time after the delay: the loops' total (infinite for endless loops); a sequence's length.
  virtual double Length() const;
  double Span() const { return delay + Length(); }

  /// Moves on by `dt` seconds (ignored while paused or finished).
  void Advance(double dt);
  /// Moves to `time` since the tween was made (delay included). A failing getter or setter is
  /// logged and kills the tween; callbacks run guarded and their failures only get logged.
  void Seek(double time, bool forceEnd = false);
  /// Jumps to the end value and runs OnUpdate and OnComplete.
  void Complete();
  /// Stops without touching the value or running callbacks.
  void Kill() { if (state_ == State::Running) state_ = State::Killed; }
  /// Restarts the clock of a tween just taken into a sequence.
  void ResetClock() { elapsed_ = 0.0; }
  /// Turns a To-tween into a From-tween (see Tween::From).
  void MakeFrom();

  /// Eased progress for linear progress `p` of one loop.
  float EaseProgress(float p) const;
  /// Runs `call` guarded, naming the tween's target in the log line.
  void RunGuarded(const char* what, const std::function<void()>& call) const;

 protected:
  /// Called once, when the delay is over: capture start values here.
  virtual void Begin() {}
  /// Applies the state at `local` seconds after the delay; `atEnd` on the last step.
  virtual void Render(double local, bool atEnd) = 0;
  virtual void ApplyFrom() {}

 private:
  enum class State { Running, Completed, Killed };
  void Step(double time, bool forceEnd);

  State state_ = State::Running;
  double elapsed_ = 0.0;
  bool begun_ = false;
  bool hasTarget_ = false;
  Ref<Object> target_;
  std::string who_ = "tween";
};

/// A single eased tween: loops and progress, then Apply(eased progress).
class EasedTween : public TweenCore {
 protected:
  void Render(double local, bool atEnd) final;
  virtual void Apply(float eased) = 0;
};

/// Tweens and callbacks on one timeline.
class SequenceCore final : public TweenCore {
 public:
  double Length() const override;
  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  bool InsertCallback(double at, std::function<void()> callback);
  double LastStart() const { return lastStart_; }
  void SetLastStart(double at) { lastStart_ = at; }
  bool ExtendTo(double end);

 protected:
  void Render(double local, bool atEnd) override;

 private:
  struct Item {
    double at = 0.0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  bool Accepting() const;
  void Place(Item item);

  std::vector<Item> items_;  // sorted by start time, insertion order among equals
  double end_ = 0.0;
  double lastStart_ = 0.0;
};

}  // namespace Detail
}  // namespace Engine
