#pragma once

#include "engine/core/Component.h"
#include "wire/ReplayRecord.h"

#include <cstddef>
#include <functional>

namespace BallPoolCore::Pool {

/// Plays a replay record's shots again on the table of a running game, one after another: each
/// shot waits until the last one was judged and the strike falls where it fell between physics
/// steps, then the cue ball, the cue and its guide are set as they were and the cue strikes.
/// The game's own judge runs as in play; whoever's turn it is, the shot goes to his cue. Strikes
/// are not recorded meanwhile.
class ShotReplayer : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kLateUpdate; }
  /// Frames the table stands between one shot's judgement and the next strike.
  static constexpr int SETTLE_FRAMES = 30;

  /// Called after each shot is judged with its number and whether the table matches the record.
  std::function<void(size_t shot, bool matches)> OnShotJudged;
  /// Called once when the last shot has been judged (or the table refused one).
  std::function<void()> OnFinished;

  /// Starts with shot 0 on the table as it stands (lay out `record.rack` first).
  void Play(ReplayRecordModel record);
  size_t ShotIndex() const { return next_; }
  size_t ShotCount() const { return record_.shots.size(); }
  bool Finished() const { return finished_; }
  /// True when a shot left the table other than the record says (it goes on regardless).
  bool Diverged() const { return diverged_; }

  void LateUpdate() override;
  void OnDestroy() override;

  /// Sets the shooter's cue and the cue ball as `shot` found them and strikes. False when the
  /// table has no shooter, cue or cue ball, or the game is over.
  static bool Strike(const ShotInputModel& shot);

 private:
  void Finish();

  ReplayRecordModel record_;
  size_t next_ = 0;
  bool rolling_ = false;
  bool finished_ = true;
  bool diverged_ = false;
  int phaseWait_ = 0;
  int settle_ = 0;
};

}  // namespace BallPoolCore::Pool

namespace Engine {
class Transform;
}

namespace BallPoolCore::Pool {
/// Sets `t`'s local rotation to exactly `q`. The transform normalises every rotation it is
/// given, and normalising is not exact twice over: the rotation handed in is nudged by a few
/// units in the last place until the stored one is `q`.
void SetLocalRotationExactly(Engine::Transform& t, const glm::quat& q);
/// Lays `rack` out on the table as TableManager::SetBalls does, with every rotation set to its
/// exact bits (a replay must start from the very table that was recorded).
void LayOutRackExactly(const RoomBallModels& rack);
}  // namespace BallPoolCore::Pool
