#include "platform/GameManager.h"

#include "data/ETaskCompletionCondition.h"
#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "data/PrefsWrapper.h"
#include "data/TaskManager.h"
#include "data/TaskTriggerHandles.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "framework/audio/AudioManager.h"
#include "framework/bind/Binder.h"
#include "framework/scenes/SceneController.h"
#include "framework/views/BGView.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/GameMainUIViewNew.h"
#include "match/LoadingMatchView.h"
#include "match/MatchManager.h"
#include "match/SettlementView.h"
#include "platform/ServerOperationChoice.h"
#include "pool/SingleGameDataModel.h"
#include "screens/hall/HallUIView.h"
#include "screens/login/LoginViewUI.h"
#include "server/IServerOperation.h"
#include "server/PendingVisitModel.h"
#include "wire/RoomModel.h"

#include <exception>

using Vorel::Bind::Binder;

namespace {

/// The sound table's row of the background music.
constexpr int kBackgroundMusic = 1001;

/// The missions: the task table and the player's task store, renewal, the six trigger
/// handlers, then this start's Online report. A task table that cannot be read leaves the game
/// without missions rather than without a hall.
void StartTaskSystem() {
  using Vorel::TaskSystem::TaskManager;
  try {
    auto* tasks = TaskManager::Ins();
    tasks->BindInterface(GameModelManager::GetInstance(), GameDataManager::GetInstance());
    tasks->Init();
    Task::AddTaskTriggerHandles(*tasks);
    tasks->Trigger(Task::Online);
  } catch (const std::exception& error) {
    Engine::Log().error("task system not started: {}", error.what());
  }
}

}  // namespace

void GameManager::Awake() {
  if (IsAwake()) return;
  SceneSingleton::Awake();
  Engine::DontDestroyOnLoad(GetGameObject());
  sceneLoaded_ = SceneController::OnSceneLoaded([this](Engine::Scene& scene) { OnSceneLoaded(scene); });

  BallsManager::BindService();
  PrefsWrapper::BindService();
  // The player's stored choice of language, unless the command line asked for one.
  try {
    GameDataManager::ApplyLanguage();
  } catch (const std::exception& e) {
    Engine::Log().warn("language: the settings' choice was not read: {}", e.what());
  }
  Binder::Bind<IServerOperation>().To(ChooseServerOperation());
  // Visits ended but not yet acknowledged (the program stopped, the server did not answer) go
  // again; the server knows them by their ids and stores each once.
  if (auto server = Binder::GetInstance<IServerOperation>()) {
    try {
      PendingVisits::DeliverAll(*server);
    } catch (const std::exception& e) {
      Engine::Log().error("pending visits not sent: {}", e.what());
    }
  }

  StartTaskSystem();

  // The background music starts with the game and plays on across scenes; without it (no clip)
  // the game runs on in silence.
  try {
    Vorel::Audio::AudioManager::GetInstance()->Play(nullptr, kBackgroundMusic);
  } catch (const std::exception& e) {
    Engine::Log().warn("background music not started: {}", e.what());
  }

  if (!startScene.empty()) SceneController::LoadTo(startScene);
}

void GameManager::OnDestroy() {
  if (GameDataManager::GetPlayerID() == -1) return;
  auto server = Binder::GetInstance<IServerOperation>();
  if (!server) {
    Engine::Log().warn("player record not uploaded at exit: no server operation");
    return;
  }
  server->Send(EProtocol::SavePlayer, nullptr, {GameDataManager::GetPlayerData()});
}

void GameManager::OnSceneLoaded(Engine::Scene& scene) {
  const std::string& name = scene.Name();
  if (name == SceneController::Scene_Hall) {
    OnHallLoaded();
  } else if (name == SceneController::Scene_Game) {
    OnGameLoaded();
  } else if (name == SceneController::Scene_Settlement) {
    OnSettlementLoaded();
  }
}

void GameManager::OnHallLoaded() {
  UIManager& ui = *UIManager::GetInstance();
  ui.DisableAll();
  ui.Display<BGView>(std::make_shared<BGContent>());
  const bool* playAgain = std::any_cast<bool>(&SceneController::Message);
  if (playAgain && *playAgain) {
    ui.Display<LoadingMatchView>(std::make_shared<LoadMatchContent>());
    return;
  }
  ui.Display<HallUIView>(std::make_shared<HallContent>());
  if (GameDataManager::GetPlayerID() == -1) ui.Display<LoginViewUI>(std::make_shared<LoginContent>());
}

void GameManager::OnGameLoaded() {
  UIManager& ui = *UIManager::GetInstance();
  ui.DisableAll();
  if (const auto* room = std::any_cast<std::shared_ptr<RoomModel>>(&SceneController::Message); room && *room) {
    MatchManager::GetInstance()->Init(*room);
    ui.Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
    return;
  }
  // No room: a quick match against the computer. The in-game view comes first, so that its
  // scoreboard hears who plays.
  ui.Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  MatchManager::GetInstance()->StartCardGame();
}

void GameManager::OnSettlementLoaded() {
  UIManager& ui = *UIManager::GetInstance();
  ui.DisableAll();
  ui.Display<BGView>(std::make_shared<BGContent>());
  if (const auto* result = std::any_cast<std::shared_ptr<SingleGameDataModel>>(&SceneController::Message);
      result && *result) {
    ui.Display<SettlementView>(std::make_shared<SettlementContent>(*result));
  }
}
