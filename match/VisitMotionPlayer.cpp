/*
 * Replays recorded ball poses on the live table while game time stands still. Play saves each
 * object's pose and the time scale, Update walks through the shots on unscaled time, and PutBack
 * restores what was saved, whether the playing runs out, is stopped or is destroyed.
 */
#include "match/VisitMotionPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/views/UIManager.h"
#include "pool/ShotReplayer.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <algorithm>

namespace {
/// The views that hold the playing while open: what the player has to read or answer first.
constexpr const char* kHoldingViews[] = {"PopUpsOK", "PopUpsOKNO"};
}  // namespace

bool VisitMotionPlayer::Play(VisitMotion& motion) {
  if (!motion.Complete()) return false;
  motion_ = &motion;
  stood_.clear();
  for (const VisitMotion::Shot& shot : motion.Shots()) {
    for (const auto& object : shot.objects) {
      // The same ball appears in many shots but is saved once. All poses must be saved before
      // ShowRecordedPose below moves the first ball, or a recorded pose would be restored as the
      // real one.
      const bool known = std::any_of(stood_.begin(), stood_.end(), [&](const StoodPose& s) { return s.object == object; });
      if (!known && object) stood_.push_back(StoodPose::Of(object));
    }
  }
  timeScaleBefore_ = Engine::Time::TimeScale();
  Engine::Time::SetTimeScale(0.0);
  holding_ = true;
  next_ = 0;
  t_ = 0.0;
  finished_ = false;
  const VisitMotion::Shot& first = motion.Shots().front();
  ShowRecordedPose(first.objects, first.track, 0.0);
  return true;
}

bool VisitMotionPlayer::Held() {
  Engine::GameObject* root = UIManager::GetInstance()->GetUIRoot();
  if (!root) return false;
  return std::any_of(std::begin(kHoldingViews), std::end(kHoldingViews), [root](const char* name) {
    const Engine::Transform* view = root->GetTransform().Find(name);
    return view && view->GetGameObject().ActiveSelf();
  });
}

void VisitMotionPlayer::Update() {
  if (finished_) return;
  const VisitMotion* motion = motion_.Get();
  if (!motion || next_ >= motion->Shots().size()) {
    End();
    return;
  }
  Engine::Time::SetTimeScale(0.0);  // held, whatever else asked meanwhile
  // Returning before t_ advances freezes the playing, so it resumes at the same sample when the
  // view closes.
  if (Held()) return;
  const VisitMotion::Shot& shot = motion->Shots()[next_];
  t_ += Engine::Time::UnscaledDeltaTime();
  ShowRecordedPose(shot.objects, shot.track, t_);
  // A track whose last sample is at 3.2 s, with a pause of 0.5 s, holds its final pose until t_
  // reaches 3.7. An empty track lasts just the pause.
  if (t_ < (shot.track.empty() ? 0.0 : shot.track.back().time) + pauseSeconds) return;
  const size_t shown = next_++;
  t_ = 0.0;
  if (next_ < motion->Shots().size()) {
    const VisitMotion::Shot& following = motion->Shots()[next_];
    ShowRecordedPose(following.objects, following.track, 0.0);
  }
  // Called after next_ has moved on, so a listener that reads ShotIndex gets the shot that
  // follows, or ShotCount after the last one.
  if (OnShotJudged) OnShotJudged(shown, true);
  if (next_ >= motion->Shots().size()) End();
}

void VisitMotionPlayer::End() {
  // The table is restored before OnFinished runs, so the listener finds the real positions and
  // time scale.
  Stop();
  if (OnFinished) OnFinished();
}

void VisitMotionPlayer::Stop() {
  PutBack();
  finished_ = true;
}

void VisitMotionPlayer::LateUpdate() {
  const auto* table = BallPoolCore::Pool::TableManager::FindLive();
  const BallPoolCore::Pool::WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (Engine::GameObject* marker = white ? white->Hand() : nullptr) marker->SetActive(false);
}

void VisitMotionPlayer::PutBack() {
  for (const StoodPose& s : stood_) s.PutBack();
  stood_.clear();
  // Guarded by holding_, since Stop and OnDestroy both come here: a second call must not overwrite
  // a time scale set since the first.
  if (holding_) Engine::Time::SetTimeScale(timeScaleBefore_);
  holding_ = false;
}

void VisitMotionPlayer::OnDestroy() { PutBack(); }
