/*
 * Plays recorded shots again by striking with the game's own cue, not by moving the balls along a
 * stored track. LateUpdate drives it: it lets the table settle, waits for the recorded physics
 * phase, calls Strike, waits for the judgement and compares the rack's digest with the record. A
 * mismatch only marks the replay as diverged, while a refused strike ends it. Player input is held
 * off meanwhile and given back by Finish, or by OnDestroy when the replay is cut short.
 */
#include "pool/ShotReplayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "framework/util/ScopedSwitch.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/ShotRecorder.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <cmath>
#include <cstring>

namespace BallPoolCore::Pool {

namespace {

// Compares bytes because == would take 0.0 and -0.0 for the same value.
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each step goes to the neighbouring float. The components of a unit quaternion lie within -1 and
// 1, so the bounds of 2 and -2 only give the direction.
float Nudge(float v, int ulps) {
  for (; ulps > 0; --ulps) v = std::nextafter(v, 2.0f);
  for (; ulps < 0; ++ulps) v = std::nextafter(v, -2.0f);
  return v;
}

}  // namespace

void SetLocalRotationExactly(Engine::Transform& t, const glm::quat& q) {
  t.SetLocalRotation(q);
  if (SameBits(t.LocalRotation(), q)) return;
  for (int i = 0; i < 625; ++i) {
    glm::quat p = q;
    int k = i;
    // The four base-5 digits of i choose a step of -2 to +2 for each component, which makes 5^4 =
    // 625 trials. For i = 312 all digits are 2 and nothing is nudged; i = 313 raises only the
    // first component by one step.
    for (int c = 0; c < 4; ++c, k /= 5) p[c] = Nudge(p[c], k % 5 - 2);
    t.SetLocalRotation(p);
    if (SameBits(t.LocalRotation(), q)) return;
  }
  // The last trial left a nudged rotation in place, so the plain one is set again.
  t.SetLocalRotation(q);
  Engine::Log().warn("replay: a rotation could not be set exactly");
}

namespace {

void SetLine(Engine::LineRenderer* line, const glm::vec3& a, const glm::vec3& b) {
  if (!line) return;
  if (line->PositionCount() < 2) line->SetPositionCount(2);
  line->SetPosition(0, a);
  line->SetPosition(1, b);
}

}  // namespace

void LayOutRackExactly(const RoomBallModels& rack) {
  auto* table = TableManager::GetInstance();
  if (!table) return;
  table->SetBalls(rack);
  for (const auto& model : rack) {
    // Pocketed records have no pose to restore: SetBalls has destroyed those object balls and left
    // a pocketed cue ball on the scene's spot.
    if (!model || model->pocketed) continue;
    if (Ball* ball = table->BallByIndex(model->index)) {
      Engine::Transform& t = ball->GetTransform();
      // The balls hang under objects at the origin: their world rotation is the local one.
      if (!t.Parent() || SameBits(t.Parent()->Rotation(), glm::quat(1, 0, 0, 0))) SetLocalRotationExactly(t, model->rotate);
    }
  }
}

bool ShotReplayer::Strike(const ShotInputModel& shot) {
  auto* controller = CoreBallPoolManager::GetInstance();
  auto* table = TableManager::FindLive();
  BasePoolCue* cue = controller ? controller->NowPlayerCue() : nullptr;
  WhiteBall* white = table ? table->WhiteBall() : nullptr;
  // Everything is tested before the first write, so a refused strike changes nothing on the table.
  if (!cue || !white || controller->GameState() == CoreBallPoolManager::State::GAME_OVER) return false;

  white->GetTransform().SetPosition(shot.cueBall);
  white->lastPosition = shot.cueBallLast;
  white->speed = shot.cueBallSpeed;

  Engine::Transform& t = cue->GetTransform();
  // The parent has to be settled before the rotation is set: the recorded aim is local to the cue
  // ball in one case and a world rotation in the other. Without a parent the local rotation is the
  // world one, so a single call below serves both.
  if (shot.aimOnCueBall) {
    if (t.Parent() != &white->GetTransform()) t.SetParent(&white->GetTransform(), false);
  } else if (t.Parent()) {
    t.SetParent(nullptr, true);
  }
  SetLocalRotationExactly(t, shot.aim);
  cue->_power = shot.cuePower;
  cue->_torqueForce = shot.torqueForce;
  cue->_torque = shot.spin;
  cue->HitBallType = static_cast<BallType>(shot.hitBallType);
  cue->TargetBall = shot.targetBall == ShotInputModel::NO_BALL ? nullptr : table->BallByIndex(shot.targetBall);
  cue->FirstBall = nullptr;
  SetLine(cue->_checkLineOut.Get(), shot.guideOut0, shot.guideOut1);
  SetLine(cue->_checkLineWhite.Get(), shot.guideWhite0, shot.guideWhite1);

  // Has to stay in scope while the cue fires, or the replayed shot would be added to the
  // recorder's own record.
  const ScopedSwitch unrecorded(ShotRecorder::Paused, true);
  cue->FireWhiteBall(shot.power);
  return true;
}

// An empty record finishes inside this call, so OnFinished must be set beforehand to be heard.
void ShotReplayer::Play(ReplayRecordModel record) {
  record_ = std::move(record);
  next_ = 0;
  rolling_ = false;
  diverged_ = false;
  phaseWait_ = 0;
  settle_ = 0;
  finished_ = record_.shots.empty();
  if (finished_ && OnFinished) OnFinished();
}

void ShotReplayer::Finish() {
  // Set before the callback runs, so that OnFinished may call Play again without its fresh state
  // being overwritten.
  finished_ = true;
  BasePlayer::EnableInput = true;
  if (OnFinished) OnFinished();
}

void ShotReplayer::LateUpdate() {
  if (finished_) return;
  auto* controller = CoreBallPoolManager::GetInstance();
  if (!controller) return;
  // Nobody plays while the record does (a turn handed on starts with the input on).
  BasePlayer::EnableInput = false;
  const auto state = controller->GameState();
  if (rolling_) {
    if (state == CoreBallPoolManager::State::ROLLING) return;
    rolling_ = false;
    const ShotInputModel& shot = record_.shots[next_];
    // next_ still names the shot just judged, and moves on only after the callback. The log counts
    // from one, so shot 0 appears as 1.
    const bool matches = RackDigest(TableRack()) == shot.rackAfter;
    if (!matches) {
      diverged_ = true;
      Engine::Log().warn("replay: shot {} left the table other than recorded", next_ + 1);
    }
    if (OnShotJudged) OnShotJudged(next_, matches);
    ++next_;
    if (next_ >= record_.shots.size() || state == CoreBallPoolManager::State::GAME_OVER) Finish();
    return;
  }
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return;
  // The table stands a moment between shots, as it does in play (and every ball's speed
  // measure reads it at rest before the next strike).
  if (++settle_ < SETTLE_FRAMES) return;
  const ShotInputModel& shot = record_.shots[next_];
  // The strike falls where it fell between physics steps (with whole-frame steps the phase
  // comes round within six frames); a record from frames of other lengths waits no longer.
  const double phase = Engine::Runtime::Current().FixedStepFraction();
  // Only frames off the recorded phase are counted: twelve of them wait, and the thirteenth
  // strikes whatever the phase.
  if (std::abs(phase - shot.stepPhase) > 1e-3 && ++phaseWait_ <= 12) return;
  phaseWait_ = 0;
  settle_ = 0;
  if (!Strike(shot)) {
    Engine::Log().warn("replay: shot {} could not be struck", next_ + 1);
    diverged_ = true;
    Finish();
    return;
  }
  rolling_ = true;
}

void ShotReplayer::OnDestroy() {
  if (!finished_) BasePlayer::EnableInput = true;
}

}  // namespace BallPoolCore::Pool
