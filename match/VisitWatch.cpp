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
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/ShotReplayer.h"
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
                const auto* text = std::any_cast<std::string>(&result);
                WatchText(text ? *text : std::string(), std::move(back));
              },
              {roomId});
}

bool VisitWatch::WatchText(const std::string& text, std::function<void()> back) {
  ReplayRecordModel record;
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
  auto pending = std::make_shared<Engine::Connection>();
  *pending = SceneController::OnSceneLoaded([pending, record = std::move(record)](Engine::Scene& scene) mutable {
    if (scene.Name() != kWatchScene) return;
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
  auto visitor = std::make_shared<PlayerMessage>(*local);
  visitor->id = local->id + 1;
  visitor->playerType = PlayerType::Human;
  visitor->name = record.shooter;
  MatchManager::GetInstance()->SetPlayers(local, visitor);
  BallPoolCore::Pool::LayOutRackExactly(record.rack);
  if (auto* controller = CoreBallPoolManager::GetInstance()) controller->GetGameObject()->SetActive(true);

  Engine::GameObject* root = ui.GetUIRoot();
  Engine::GameObject* strip = Engine::Instantiate("View/VisitWatchView", root ? &root->GetTransform() : nullptr);
  auto* watch = strip->GetComponent<VisitWatch>();
  auto* replayer = Engine::NewGameObject("VisitReplay")->AddComponent<ShotReplayer>();
  if (!watch) {
    Engine::Log().error("View/VisitWatchView has no VisitWatch");
    return;
  }
  watch->replayer_ = replayer;
  watch->shooter_ = record.shooter;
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
  // Fast-forward runs more whole frames per shown frame: the same shots, sooner.
  Engine::Runtime& runtime = Engine::Runtime::Current();
  const int speed = fast_ && !finishing_ ? fastSpeed : 1;
  if (runtime.FramesPerFrame() != speed) runtime.SetFramesPerFrame(speed);
}

void VisitWatch::Refresh() {
  if (Engine::Text* text = titleText.Get()) text->text = Vorel::Strings::Format("visit.watch.playing", shooter_);
  if (Engine::Text* text = shotText.Get()) {
    const ShotReplayer* replayer = replayer_.Get();
    const size_t count = replayer ? replayer->ShotCount() : 0;
    const size_t shot = replayer ? std::min(replayer->ShotIndex() + (replayer->Finished() ? 0 : 1), count) : 0;
    text->text = Vorel::Strings::Format("visit.watch.shot", shot, count);
  }
  if (Engine::Text* text = fastText.Get()) text->text = Vorel::Strings::Get(fast_ ? "visit.watch.normal" : "visit.watch.fast");
}

void VisitWatch::Finish() {
  if (finishing_) return;
  finishing_ = true;
  fast_ = false;
  Engine::Runtime::Current().SetFramesPerFrame(1);
  Refresh();
  if (ShotReplayer* replayer = replayer_.Get()) Engine::Destroy(replayer->GetGameObject());
  if (Engine::Button* button = skipButton.Get()) button->interactable = false;
  if (Engine::Button* button = fastButton.Get()) button->interactable = false;
  Engine::Ref<VisitWatch> self(this);
  Engine::StartRoutine(Tools::WaitForSeconds(endSeconds, [self] {
    if (self) Engine::Destroy(self->GetGameObject());
    BasePlayer::EnableInput = true;
    watching_ = false;
    auto back = std::move(back_);
    back_ = nullptr;
    if (back) back();
  }));
}
