/*
 * Runs the watching of a recorded visit, with a strip on screen for title, shot number,
 * fast-forward and skip. A record from the server loads the table scene and is played by a
 * ShotReplayer; the visit just played runs in place through a VisitMotionPlayer. Both report to
 * the strip through Refresh and Finish, and Finish leads to Close after a delay. The flag
 * watching_ and the callback back_ are shared by all strips, so they outlast the scene load; Close
 * clears them and then calls back.
 */
#include "match/VisitWatch.h"

#include "data/GameDataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/util/Tools.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "match/VisitMotion.h"
#include "match/VisitMotionPlayer.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/BasePoolCue.h"
#include "pool/ShotReplayer.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"
#include "server/IServerOperation.h"

#include <memory>

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::ShotReplayer;

namespace {
constexpr const char* kWatchScene = "Table";

void Tell(const char* key) {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("visit.watch.title"), Vorel::Strings::Get(key),
      [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}
}  // namespace

const char* VisitWatch::RefusalKey(ReplayReadResult result, bool empty) {
  if (empty) return "visit.watch.none";
  switch (result) {
    case ReplayReadResult::Ok:
      return "";
    case ReplayReadResult::OtherTable:
      return "visit.watch.other_table";
    case ReplayReadResult::Malformed:
      break;
  }
  return "visit.watch.unreadable";
}

void VisitWatch::Watch(IServerOperation& server, int32_t roomId, std::function<void()> back) {
  if (watching_) return;
  server.Send(EProtocol::GetRoomReplay,
              [back = std::move(back)](EProtocol, std::any result) mutable {
                // An answer that is not a string becomes empty text, which WatchText reports as no
                // visit to watch.
                const auto* text = std::any_cast<std::string>(&result);
                WatchText(text ? *text : std::string(), std::move(back));
              },
              {roomId});
}

bool VisitWatch::WatchText(const std::string& text, std::function<void()> back) {
  ReplayRecordModel record;
  // Empty text is never parsed: RefusalKey checks for it first, so the Malformed given here does
  // not reach the player as an unreadable record.
  const ReplayReadResult read = text.empty() ? ReplayReadResult::Malformed : ReplayFromText(text, record);
  if (const char* key = RefusalKey(read, text.empty()); *key) {
    Engine::Log().info("watch: the last visit is not played ({})", key);
    Tell(key);
    return false;
  }
  Begin(std::move(record), std::move(back));
  return true;
}

void VisitWatch::Begin(ReplayRecordModel record, std::function<void()> back) {
  watching_ = true;
  back_ = std::move(back);
  // The handler has to disconnect itself, but its connection exists only once OnSceneLoaded has
  // returned. The shared holder is captured first and filled afterwards.
  auto pending = std::make_shared<Engine::Connection>();
  *pending = SceneController::OnSceneLoaded([pending, record = std::move(record)](Engine::Scene& scene) mutable {
    if (scene.Name() != kWatchScene) return;
    // Without this, every later load of the table scene, an ordinary match included, would set up
    // a watch again.
    pending->Disconnect();
    SetUp(std::move(record));
  });
  Engine::Runtime::Current().LoadScene(kWatchScene);
}

void VisitWatch::SetUp(ReplayRecordModel record) {
  UIManager& ui = *UIManager::GetInstance();
  ui.DisableAll();
  // Two seats nobody plays from: the record's shots go to whoever's turn it is.
  BasePlayer::EnableInput = false;
  if (auto balls = BallsManager::instance()) balls->Clear();
  auto local = GameDataManager::GetPlayerMessage();
  // A copy, so that the changes below leave the local player's own data alone. The id only has to
  // differ from his: local player 7 gives visitor 8.
  auto visitor = std::make_shared<PlayerMessage>(*local);
  visitor->id = local->id + 1;
  visitor->playerType = PlayerType::Human;
  visitor->name = record.shooter;
  MatchManager::GetInstance()->SetPlayers(local, visitor);
  BallPoolCore::Pool::LayOutRackExactly(record.rack);
  // Switched on only after the players and the rack are in place, so the controller starts from
  // the recorded layout.
  if (auto* controller = CoreBallPoolManager::GetInstance()) controller->GetGameObject()->SetActive(true);

  // The shooter's name is read here, before the record is moved into the replayer below.
  VisitWatch* watch = MakeStrip(record.shooter);
  if (!watch) return;
  auto* replayer = Engine::NewGameObject("VisitReplay")->AddComponent<ShotReplayer>();
  watch->replayer_ = replayer;
  // The callbacks hold a Ref and test it, because the strip may be destroyed before the player
  // that calls them.
  Engine::Ref<VisitWatch> self(watch);
  replayer->OnShotJudged = [self](size_t, bool) {
    if (self) self->Refresh();
  };
  replayer->OnFinished = [self] {
    if (self) self->Finish();
  };
  replayer->Play(std::move(record));
  watch->Refresh();
}

VisitWatch* VisitWatch::MakeStrip(const std::string& shooter) {
  Engine::GameObject* root = UIManager::GetInstance()->GetUIRoot();
  Engine::GameObject* strip = Engine::Instantiate("View/VisitWatchView", root ? &root->GetTransform() : nullptr);
  auto* watch = strip->GetComponent<VisitWatch>();
  // Returns null when the view lacks the component, with the useless object destroyed; callers
  // must check before using the strip.
  if (!watch) {
    Engine::Log().error("View/VisitWatchView has no VisitWatch");
    Engine::Destroy(strip);
    return nullptr;
  }
  watch->shooter_ = shooter;
  if (Engine::GameObject* mark = watch->endedMark.Get()) mark->SetActive(false);
  return watch;
}

bool VisitWatch::CanWatchThisVisit() {
  const VisitMotion* motion = VisitMotion::FindLive();
  return !watching_ && motion && motion->Complete();
}

bool VisitWatch::WatchThisVisit(std::function<void()> back) {
  if (!CanWatchThisVisit()) return false;
  const auto self = GameDataManager::GetPlayerMessage();
  VisitWatch* watch = MakeStrip(self ? self->name : std::string());
  if (!watch) return false;
  auto* player = Engine::NewGameObject("VisitMotionPlay")->AddComponent<VisitMotionPlayer>();
  // The shared state is set only after Play has succeeded. On failure both new objects go, and
  // watching_ and back_ stay as they were, so the caller's callback is not run.
  if (!player->Play(*VisitMotion::FindLive())) {
    Engine::Destroy(player->GetGameObject());
    Engine::Destroy(watch->GetGameObject());
    return false;
  }
  const VisitMotion& motion = *VisitMotion::FindLive();
  Engine::Log().info("watch: the visit just played, {} shots, {} samples kept", motion.Shots().size(), motion.SampleCount());
  watching_ = true;
  back_ = std::move(back);
  // From here the strip treats the table as the game's own: Update looks out for the player
  // leaving, LateUpdate keeps its hands off the cue, and Close does not switch input on.
  watch->inPlace_ = true;
  watch->motion_ = player;
  Engine::Ref<VisitWatch> ref(watch);
  player->OnShotJudged = [ref](size_t, bool) {
    if (ref) ref->Refresh();
  };
  player->OnFinished = [ref] {
    if (ref) ref->Finish();
  };
  watch->Refresh();
  return true;
}

void VisitWatch::Awake() {
  Engine::Ref<VisitWatch> self(this);
  if (Engine::Button* button = fastButton.Get()) {
    button->onClick.AddListener([self] {
      if (!self) return;
      self->fast_ = !self->fast_;
      self->Refresh();
    });
  }
  if (Engine::Button* button = skipButton.Get()) {
    button->onClick.AddListener([self] {
      if (self) self->Finish();
    });
  }
}

void VisitWatch::Update() {
  // Leaving the visit (the E key, a failure's way out) ends a watch in place at once: the leave's
  // answer comes on game time, which the watch holds.
  if (inPlace_ && !closed_) {
    const MatchManager* match = MatchManager::GetInstance();
    if (match->Exiting() || match->dispose) {
      Close();
      return;
    }
  }
  // Fast-forward runs more whole frames per shown frame: the same shots, sooner.
  Engine::Runtime& runtime = Engine::Runtime::Current();
  const int speed = fast_ && !finishing_ ? fastSpeed : 1;
  // Compared each frame, so a frame count set by other code during the watch is brought back to
  // the strip's own.
  if (runtime.FramesPerFrame() != speed) runtime.SetFramesPerFrame(speed);
}

// Covers the time between Finish and Close of a server record: the replayer is gone but the table
// is still live, so input, cue and hand marker are held off every frame. In place,
// VisitMotionPlayer hides the marker itself.
void VisitWatch::LateUpdate() {
  if (!finishing_ || inPlace_ || closed_) return;
  BasePlayer::EnableInput = false;
  if (auto* controller = CoreBallPoolManager::FindLive()) {
    if (auto* cue = controller->NowPlayerCue()) cue->DisableCue();
  }
  const auto* table = BallPoolCore::Pool::TableManager::FindLive();
  const BallPoolCore::Pool::WhiteBall* white = table ? table->WhiteBall() : nullptr;
  if (Engine::GameObject* marker = white ? white->Hand() : nullptr) marker->SetActive(false);
}

size_t VisitWatch::ShotIndex() const {
  if (const ShotReplayer* replayer = replayer_.Get()) return replayer->ShotIndex();
  if (const VisitMotionPlayer* motion = motion_.Get()) return motion->ShotIndex();
  return 0;
}

// Falls back to the remembered count once neither player exists, so the strip can still show the
// total.
size_t VisitWatch::ShotCount() const {
  if (const ShotReplayer* replayer = replayer_.Get()) return replayer->ShotCount();
  if (const VisitMotionPlayer* motion = motion_.Get()) return motion->ShotCount();
  return shotCount_;
}

bool VisitWatch::PlayFinished() const {
  if (const ShotReplayer* replayer = replayer_.Get()) return replayer->Finished();
  if (const VisitMotionPlayer* motion = motion_.Get()) return motion->Finished();
  return true;
}

void VisitWatch::Refresh() {
  if (Engine::Text* text = titleText.Get()) text->text = Vorel::Strings::Format("visit.watch.playing", shooter_);
  const size_t count = ShotCount();
  if (count > 0) shotCount_ = count;
  if (Engine::Text* text = shotText.Get()) {
    // The index counts from 0 and the display from 1: at index 0 of 3 it shows 1. When the last
    // shot is reported the index is already 3 while the playing is not yet finished, so min cuts 4
    // back to 3. Once finishing, even a skipped watch shows the full count twice.
    const size_t shot = std::min(ShotIndex() + (PlayFinished() ? 0 : 1), count);
    text->text = Vorel::Strings::Format("visit.watch.shot", finishing_ ? shotCount_ : shot, finishing_ ? shotCount_ : count);
  }
  if (Engine::Text* text = fastText.Get()) text->text = Vorel::Strings::Get(fast_ ? "visit.watch.normal" : "visit.watch.fast");
}

// Reached from the skip button or from the player's OnFinished, whichever comes first; finishing_
// makes the other a no-op.
void VisitWatch::Finish() {
  if (finishing_) return;
  finishing_ = true;
  fast_ = false;
  Engine::Runtime::Current().SetFramesPerFrame(1);
  // Has to come before the replayer is destroyed, since it stores the shot count in shotCount_
  // while the player can still be asked.
  Refresh();
  if (ShotReplayer* replayer = replayer_.Get()) Engine::Destroy(replayer->GetGameObject());
  // The table stands as before from here on (a skipped watch puts it back now).
  if (VisitMotionPlayer* motion = motion_.Get()) motion->Stop();
  if (Engine::Button* button = skipButton.Get()) button->interactable = false;
  if (Engine::Button* button = fastButton.Get()) button->interactable = false;
  if (Engine::GameObject* mark = endedMark.Get()) mark->SetActive(true);
  Engine::Ref<VisitWatch> self(this);
  Engine::StartRoutine(Tools::WaitForSeconds(endSeconds, [self] {
    if (self) self->Close();
  }));
}

// Reached after Finish's delay, or straight from Update when the player leaves a visit watched in
// place.
void VisitWatch::Close() {
  if (closed_) return;
  closed_ = true;
  // Finish has already reset the frame count; only a direct close still has to.
  if (!finishing_) Engine::Runtime::Current().SetFramesPerFrame(1);
  if (ShotReplayer* replayer = replayer_.Get()) Engine::Destroy(replayer->GetGameObject());
  // Destroying the motion player also restores the balls and the time scale through its OnDestroy,
  // so a close that skipped Finish leaves the table as it stood.
  if (VisitMotionPlayer* motion = motion_.Get()) Engine::Destroy(motion->GetGameObject());
  Engine::Destroy(GetGameObject());
  // In place, the table was over before the watch: its input stays as the game left it.
  if (!inPlace_) BasePlayer::EnableInput = true;
  watching_ = false;
  // Moved out and cleared before the call, with watching_ already false: the callback may start
  // another watch, and the back_ it sets must not be wiped afterwards.
  auto back = std::move(back_);
  back_ = nullptr;
  if (back) back();
}
