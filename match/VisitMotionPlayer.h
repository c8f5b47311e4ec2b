#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "match/InstantReplay.h"
#include "match/VisitMotion.h"

#include <cstddef>
#include <functional>
#include <vector>

/// Plays a visit's recorded motion (VisitMotion) on the table it was played on, shot after
/// shot, and puts every ball back to its exact bits at the end (or when destroyed first). The
/// table is held still meanwhile (time scale 0: no physics step, no judging, no timer, nothing
/// counted); the balls only move along the samples, on unscaled time, so that a sped-up frame
/// rate plays it faster. A message or question over the table holds the playing too.
class VisitMotionPlayer : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate | kLateUpdate; }

  /// Seconds the table stands between one shot and the next.
  float pauseSeconds = 0.5f;

  /// Called as each shot has been shown, with its number (`matches` is always true: it is the
  /// motion the table had).
  std::function<void(size_t shot, bool matches)> OnShotJudged;
  /// Called once when the last shot has been shown; the table stands as before by then.
  std::function<void()> OnFinished;

  /// Starts with the first shot; false (nothing changed) when `motion` holds no whole visit.
  bool Play(VisitMotion& motion);
  size_t ShotIndex() const { return next_; }
  size_t ShotCount() const { return motion_ ? motion_->Shots().size() : 0; }
  bool Finished() const { return finished_; }
  /// Ends the playing now: the table as it stood. The marker stays off while this lives.
  void Stop();

  void Update() override;
  /// Keeps the ball-in-hand marker off while this lives: it belongs to the next turn, not to the
  /// shots shown.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  /// The table as it stood, and the time scale as it was.
  void PutBack();
  /// Stop, then OnFinished.
  void End();
  static bool Held();

  Engine::Ref<VisitMotion> motion_;
  std::vector<StoodPose> stood_;
  double timeScaleBefore_ = 1.0;
  size_t next_ = 0;
  double t_ = 0.0;
  bool finished_ = true;
  bool holding_ = false;
};
