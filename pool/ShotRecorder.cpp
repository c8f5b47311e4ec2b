/*
 * Notes what each strike started from and samples the balls until the shot is judged. Begin copies
 * the inputs of the cue and cue ball and opens a new track; LateUpdate extends it while the
 * controller reports ROLLING, then closes the shot with a digest of the rack it left. The record
 * grows until Clear, while the track holds the last shot only.
 */
#include "pool/ShotRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "pool/Ball.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

namespace BallPoolCore::Pool {

// Without a live table the records come back just as RackRecords made them.
RoomBallModels TableRack() {
  RoomBallModels rack = RackRecords();
  if (const auto* table = TableManager::FindLive()) table->ResetRoomBallModels(rack);
  return rack;
}

void ShotRecorder::OnStrike(const BasePoolCue& cue, float powerScale) {
  if (Paused) return;
  if (!TableManager::FindLive()) return;
  GetInstance()->Begin(cue, powerScale);
}

void ShotRecorder::Clear() {
  record_ = {};
  trackObjects_.clear();
  track_.clear();
  rolling_ = false;
}

void ShotRecorder::Begin(const BasePoolCue& cue, float powerScale) {
  auto* table = TableManager::FindLive();
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (!white) return;
  // A shot struck before the last one was judged cannot be; keep the record whole anyway.
  if (rolling_ && !record_.shots.empty()) record_.shots.back().rackAfter = RackDigest(TableRack());
  // Only the first shot needs a starting rack, since each later one starts from what the shot
  // before it left. After Clear the next strike takes a new one.
  if (record_.shots.empty()) record_.rack = TableRack();

  ShotInputModel shot;
  shot.cueBall = white->GetTransform().Position();
  shot.cueBallLast = white->lastPosition;
  shot.cueBallSpeed = white->speed;
  const Engine::Transform& cueTransform = cue.GetTransform();
  // A cue hanging under the cue ball is stored by its local rotation, any other by its world
  // rotation. The flag tells ShotReplayer::Strike which of the two to restore.
  shot.aimOnCueBall = cueTransform.Parent() == &white->GetTransform() ? 1 : 0;
  shot.aim = shot.aimOnCueBall ? cueTransform.LocalRotation() : cueTransform.Rotation();
  shot.power = powerScale;
  shot.cuePower = cue._power;
  shot.torqueForce = cue._torqueForce;
  shot.spin = cue._torque;
  if (const Ball* target = cue.TargetBall.Get()) shot.targetBall = target->ballIndex;
  auto ends = [](const Engine::LineRenderer* line, glm::vec3& a, glm::vec3& b) {
    // A guide line without two points leaves the shot's fields at their defaults.
    if (!line || line->PositionCount() < 2) return;
    a = line->GetPosition(0);
    b = line->GetPosition(1);
  };
  ends(cue._checkLineOut.Get(), shot.guideOut0, shot.guideOut1);
  ends(cue._checkLineWhite.Get(), shot.guideWhite0, shot.guideWhite1);
  shot.hitBallType = static_cast<int32_t>(cue.HitBallType);
  shot.stepPhase = static_cast<float>(Engine::Runtime::Current().FixedStepFraction());
  if (record_.shots.size() < ReplayRecordModel::MAX_SHOTS) record_.shots.push_back(shot);

  trackObjects_.clear();
  for (const auto& ball : table->Balls()) {
    if (ball) trackObjects_.emplace_back(ball->GetGameObject());
  }
  track_.clear();
  struckAt_ = Engine::Runtime::Current().GameTime();
  // This sample shows the balls before the impulse. It also keeps the track from being empty while
  // rolling_ is set, which LateUpdate needs for track_.back().
  track_.push_back(TakeSample(0.0));
  rolling_ = true;
}

ShotRecorder::Sample ShotRecorder::TakeSample(double time) const {
  Sample sample;
  sample.time = time;
  sample.poses.reserve(trackObjects_.size());
  for (const auto& object : trackObjects_) {
    // An object that is gone still gets a default pose, so that pose i keeps belonging to tracked
    // object i.
    Pose pose;
    if (const Engine::GameObject* o = object.Get()) {
      const Engine::Transform& t = o->GetTransform();
      pose = {t.Position(), t.Rotation(), t.LocalScale()};
    }
    sample.poses.push_back(pose);
  }
  return sample;
}

void ShotRecorder::LateUpdate() {
  if (!rolling_) return;
  const auto* controller = CoreBallPoolManager::GetInstance();
  const double now = Engine::Runtime::Current().GameTime() - struckAt_;
  // A frame in which game time stood still adds nothing, so sample times strictly increase.
  if (now > track_.back().time) track_.push_back(TakeSample(now));
  if (controller && controller->GameState() == CoreBallPoolManager::State::ROLLING) return;
  // Judged in this frame's hooks: the table as the shot left it (a scratched cue ball back on
  // its spot) is what the next shot starts from.
  rolling_ = false;
  // The last sample is taken afresh at its old time instead of adding another: the judge may have
  // moved balls since, and two samples must not share a time.
  track_.back() = TakeSample(track_.back().time);
  if (!record_.shots.empty()) record_.shots.back().rackAfter = RackDigest(TableRack());
}

}  // namespace BallPoolCore::Pool
