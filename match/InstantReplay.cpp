/*
 * Replays the last shot by moving the real table objects along the recorder's samples while the
 * game is held. Begin saves what it is about to change (local poses, the input flag, the visible
 * cue and turn calls), then sets the time scale to 0. Update advances a replay clock and poses the
 * objects from it, and End gives back what was saved. Begin must save before the first pose is
 * shown, and End acts only while a replay runs, so the two stay paired. The speed buttons only
 * change how fast the clock runs.
 */
#include "match/InstantReplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "framework/util/Strings.h"
#include "match/TablePause.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/ShotRecorder.h"
#include "pool/ShotReplayer.h"

#include <algorithm>

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::ShotRecorder;

namespace {
// A ball that jumps farther than this between two samples went into a pocket: no in-between.
constexpr float kJump = 1.5f;
}  // namespace

// Each test is a reason to refuse, and the order matters: pointers are checked before they are
// used. At least two samples are needed to have motion between them. A missing cue is accepted,
// but one being pulled back is not. The time scale test also refuses while a pause or a replay
// holds the table at 0.
bool InstantReplay::Available() {
  const ShotRecorder* recorder = ShotRecorder::FindLive();
  if (!recorder || !recorder->TrackComplete() || recorder->Track().size() < 2) return false;
  const CoreBallPoolManager* controller = CoreBallPoolManager::FindLive();
  if (!controller || !controller->GetGameObject() || !controller->GetGameObject()->ActiveInHierarchy()) return false;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return false;
  const BasePlayer* player = controller->NowPlayer();
  if (!player || player->Player_Type() != BasePlayer::PlayerType::Human) return false;
  const auto* cue = controller->NowPlayerCue();
  if (!BasePlayer::EnableInput || (cue && cue->pullCue)) return false;
  return Engine::Time::TimeScale() > 0.0 && Engine::Runtime::Current().FramesPerFrame() == 1;
}

void InstantReplay::Awake() {
  // The handler keeps a Ref and tests it on each click, so a click that comes after the component
  // is gone does nothing.
  auto wire = [this](Engine::Button* button, auto action) {
    if (button) button->onClick.AddListener([self = Engine::Ref<InstantReplay>(this), action] {
      if (self) action(*self);
    });
  };
  wire(replayButton.Get(), [](InstantReplay& r) { r.Begin(); });
  wire(normalButton.Get(), [](InstantReplay& r) { r.SetSpeed(1.0f); });
  wire(halfButton.Get(), [](InstantReplay& r) { r.SetSpeed(0.5f); });
  wire(quarterButton.Get(), [](InstantReplay& r) { r.SetSpeed(0.25f); });
  wire(doneButton.Get(), [](InstantReplay& r) { r.End(); });
  Refresh();
}

void InstantReplay::SetSpeed(float speed) {
  // Snaps any value down to an offered speed, with 0.25 as the floor: 0.7 becomes 0.5 and 0.1
  // becomes 0.25. All three are exact in binary, which lets Refresh compare them with != to find
  // the current button.
  speed_ = speed >= 1.0f ? 1.0f : (speed >= 0.5f ? 0.5f : 0.25f);
  Refresh();
}

bool InstantReplay::Begin() {
  if (playing_ || !Available()) return false;
  const ShotRecorder* recorder = ShotRecorder::FindLive();
  stood_.clear();
  // Taken before ShowPose moves anything; End has no other source for the table's real layout.
  for (const auto& object : recorder->TrackObjects()) stood_.push_back(StoodPose::Of(object));
  inputBefore_ = BasePlayer::EnableInput;
  BasePlayer::EnableInput = false;
  hiddenCue_ = nullptr;
  if (auto* cue = CoreBallPoolManager::GetInstance()->NowPlayerCue()) {
    // Only a cue that is showing is remembered, so End never turns on one that was already hidden.
    // The calls below follow the same rule.
    if (cue->GetGameObject()->ActiveSelf()) {
      hiddenCue_ = cue->GetGameObject();
      cue->GetGameObject()->SetActive(false);
    }
  }
  // The turn's calls (banner, ball-in-hand hint, foul tip) belong to the table as it stands.
  hiddenCalls_.clear();
  for (const char* name : {"TurnBanner", "BallInHand", "FoulTip"}) {
    Engine::Transform* call = GetTransform().Find(name);
    if (call && call->GetGameObject().ActiveSelf()) {
      hiddenCalls_.emplace_back(&call->GetGameObject());
      call->GetGameObject().SetActive(false);
    }
  }
  Engine::Time::SetTimeScale(0.0);
  playing_ = true;
  t_ = 0.0;
  ShowPose(0.0);
  Refresh();
  return true;
}

void InstantReplay::End() {
  if (!playing_) return;
  playing_ = false;
  // The poses go back while the time scale is still 0, so no physics step can start from a
  // replayed position.
  for (const StoodPose& s : stood_) s.PutBack();
  stood_.clear();
  if (Engine::GameObject* cue = hiddenCue_.Get()) cue->SetActive(true);
  hiddenCue_ = nullptr;
  for (const auto& call : hiddenCalls_) {
    if (Engine::GameObject* shown = call.Get()) shown->SetActive(true);
  }
  hiddenCalls_.clear();
  BasePlayer::EnableInput = inputBefore_;
  // A pause menu opened meanwhile keeps the table held.
  const TablePause* pause = GetComponent<TablePause>();
  Engine::Time::SetTimeScale(pause && pause->Holding() ? 0.0 : 1.0);
  Refresh();
}

// If the object is gone the pose keeps its defaults, which do no harm because PutBack skips an
// object it cannot reach.
StoodPose StoodPose::Of(const Engine::Ref<Engine::GameObject>& object) {
  StoodPose s;
  s.object = object;
  if (const Engine::GameObject* o = object.Get()) {
    const Engine::Transform& t = o->GetTransform();
    s.position = t.LocalPosition();
    s.rotation = t.LocalRotation();
    s.scale = t.LocalScale();
  }
  return s;
}

void StoodPose::PutBack() const {
  Engine::GameObject* o = object.Get();
  if (!o) return;
  Engine::Transform& t = o->GetTransform();
  t.SetLocalPosition(position);
  BallPoolCore::Pool::SetLocalRotationExactly(t, rotation);
  t.SetLocalScale(scale);
}

void ShowRecordedPose(const std::vector<Engine::Ref<Engine::GameObject>>& objects,
                      const std::vector<ShotRecorder::Sample>& track, double t) {
  if (track.empty()) return;
  // Finds the last sample not later than t, or the first when t comes before them all. With
  // samples at 0.00, 0.02 and 0.04, t = 0.03 gives i = 1 and f = 0.5. At t = 0.05 both a and b are
  // the last sample, the span is 0 and f stays 0, so the final pose holds.
  size_t i = 0;
  while (i + 1 < track.size() && track[i + 1].time <= t) ++i;
  const ShotRecorder::Sample& a = track[i];
  const ShotRecorder::Sample& b = track[std::min(i + 1, track.size() - 1)];
  const double span = b.time - a.time;
  const float f = span > 0.0 ? static_cast<float>(std::clamp((t - a.time) / span, 0.0, 1.0)) : 0.0f;
  for (size_t k = 0; k < objects.size() && k < a.poses.size() && k < b.poses.size(); ++k) {
    Engine::GameObject* o = objects[k].Get();
    if (!o) continue;
    const ShotRecorder::Pose& p = a.poses[k];
    const ShotRecorder::Pose& q = b.poses[k];
    // A change of scale counts as a jump too. A jumping ball keeps the earlier pose until t
    // reaches the next sample, so it is never drawn sliding across the table.
    const bool jump = p.scale != q.scale || glm::distance(p.position, q.position) > kJump;
    Engine::Transform& tr = o->GetTransform();
    // Samples hold world position and rotation but local scale, unlike StoodPose, which is local
    // throughout.
    tr.SetPosition(jump ? p.position : glm::mix(p.position, q.position, f));
    tr.SetRotation(jump ? p.rotation : glm::slerp(p.rotation, q.rotation, f));
    tr.SetLocalScale(p.scale);
  }
}

void InstantReplay::ShowPose(double t) {
  if (const ShotRecorder* recorder = ShotRecorder::FindLive()) ShowRecordedPose(recorder->TrackObjects(), recorder->Track(), t);
}

void InstantReplay::Update() {
  if (!playing_) {
    if (Engine::Button* button = replayButton.Get()) {
      const bool show = Available();
      if (button->GetGameObject()->ActiveSelf() != show) button->GetGameObject()->SetActive(show);
    }
    // Begin checks Available itself, so the key needs no test here.
    if (Engine::Input::GetKeyDown(Engine::Key::R)) Begin();
    return;
  }
  if (Engine::Input::GetKeyDown(Engine::Key::R)) {
    End();
    return;
  }
  Engine::Time::SetTimeScale(0.0);  // held, whatever else asked meanwhile
  const ShotRecorder* recorder = ShotRecorder::FindLive();
  // The recorder may vanish or lose its track during a replay; ending here still restores the
  // table.
  if (!recorder || recorder->Track().empty()) {
    End();
    return;
  }
  // Unscaled time is needed because the scaled clock stands still at time scale 0.
  t_ += Engine::Time::UnscaledDeltaTime() * speed_;
  ShowPose(t_);
  // The hold is multiplied by the speed because t_ runs at that speed, which keeps the wait the
  // same in real time: at 0.25, a hold of 0.6 becomes 0.15 replay seconds, and those take 0.6 real
  // seconds to pass.
  if (t_ >= recorder->Track().back().time + holdSeconds * speed_) End();
}

void InstantReplay::Refresh() {
  if (Engine::GameObject* shown = bar.Get(); shown && shown->ActiveSelf() != playing_) shown->SetActive(playing_);
  if (playing_) {
    // Only hides the button. Once playing_ is false, Update decides whether it shows again.
    if (Engine::Button* button = replayButton.Get()) button->GetGameObject()->SetActive(false);
  }
  if (Engine::Text* text = barText.Get()) {
    const char* key = speed_ >= 1.0f ? "table.replay.speed.normal" : (speed_ >= 0.5f ? "table.replay.speed.half" : "table.replay.speed.quarter");
    text->text = Vorel::Strings::Format("table.replay.playing", Vorel::Strings::Get(key));
  }
  const std::pair<Engine::Button*, float> speeds[] = {{normalButton.Get(), 1.0f}, {halfButton.Get(), 0.5f}, {quarterButton.Get(), 0.25f}};
  for (const auto& [button, speed] : speeds) {
    if (!button) continue;
    button->interactable = speed != speed_;
  }
}
