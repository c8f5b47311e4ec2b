#pragma once

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class Object;

/// Handle to a running tween (make one with the functions of Tweens.h). It holds the tween
/// weakly: once the tween completes or is killed the handle reads inactive and every call on it
/// does nothing, so keeping an old handle is always safe.
///
/// Timing: tweens advance after the frame's routines, by the frame's game time (or real time
/// with SetUpdate(true)). A tween made before that point of a frame first advances in the same
/// frame, by the whole frame's time; one made later (in a late hook, or in a tween callback)
/// first advances in the next frame. It lands exactly on its end value, and runs OnComplete once,
/// in the first frame where the time it has advanced reaches delay + duration.
///
/// Setters return the handle so calls chain. Call them right after making the tween: the
/// delay, ease and loops are read as it plays. A tween inside a sequence is driven by the
/// sequence; Kill, Pause, Play and Complete on its own handle are ignored.
class Tween {
 public:
  Tween() = default;
  explicit Tween(const std::shared_ptr<Detail::TweenCore>& core) : core_(core) {}

  /// Not yet completed or killed.
  bool IsActive() const;
  /// Active and not paused.
  bool IsPlaying() const;
  /// Stops the tween where it is; with `complete` it first jumps to the end and runs OnComplete.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  /// Jumps to the end value (the last loop's end), runs OnUpdate, then OnComplete, and ends.
  void Complete();
  /// Delay plus all loops (infinite for endless loops).
  float Duration() const;

  /// Seconds to wait before starting; start values are read when the wait is over.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  /// Eases by a curve: see AnimationCurve::EvaluateProgress.
  Tween& SetEase(const AnimationCurve& curve);
  /// `count` loops (-1: endless); ignored on sequences.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// True: advance by real time, so the time scale (pause) does not hold it.
  Tween& SetUpdate(bool unscaledTime);
  /// Binds the tween to an object: when it is destroyed the tween stops, silently.
  /// Transform tweens are bound to the transform's object already.
  Tween& SetTarget(Object* target);
  /// Name used in log lines (default: the target's name).
  Tween& SetId(std::string id);
  /// Plays from the given end value to the current one, and sets the given value at once.
  /// Only for tweens toward a value (To, Move, Scale, Rotate, Fade), before they start.
  Tween& From();
  /// Runs after every step that changed the value.
  Tween& OnUpdate(std::function<void()> callback);
  /// Runs once, when the tween reaches its end (not when it is killed).
  Tween& OnComplete(std::function<void()> callback);

  /// The record (also after it ended); for the scheduler and sequences.
  std::shared_ptr<Detail::TweenCore> Core() const { return core_.lock(); }

 protected:
  /// The record, while the tween is running.
  std::shared_ptr<Detail::TweenCore> Live() const;

  std::weak_ptr<Detail::TweenCore> core_;
};

/// Tweens and callbacks on one timeline, itself a tween (delay, OnUpdate, OnComplete, Kill...).
/// Build it before it starts: additions to a started sequence are refused with a warning.
/// A tween added here leaves the scheduler and plays when the sequence reaches it.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(const std::shared_ptr<Detail::SequenceCore>& core) : Tween(core) {}

  /// Starts `tween` when everything added so far has ended.
  Sequence& Append(const Tween& tween);
  /// Starts `tween` together with the last appended one.
  Sequence& Join(const Tween& tween);
  /// Starts `tween` `at` seconds after the sequence starts.
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);

 private:
  std::shared_ptr<Detail::SequenceCore> Timeline() const;
};

}  // namespace Engine
