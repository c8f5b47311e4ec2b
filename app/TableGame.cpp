#include "app/TableGame.h"

#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "server/RoomModel.h"

#include <stdexcept>

namespace Cuehall {

void PrepareTableGame(BallSchedule stage, BallType localGroup) {
  BallPoolCore::Pool::BasePlayer::EnableInput = true;
  BallsManager::BindService();
  PrefsWrapper::BindService();
  BallsManager::instance()->Clear();
  MatchManager::GetInstance()->SetPlayersVersusComputer();
  TopPelletManagement::SetBallSchedule(stage);
  TopPelletManagement::SetUserType(localGroup);
  if (stage == BallSchedule::BlackBallEnter) {
    BallsManager::instance()->SetBlackList(MatchManager::GetInstance()->PlayerIDs().front());
  }
}

bool StartTableGame() {
  auto* controller = BallPoolCore::CoreBallPoolManager::GetInstance();
  if (!controller || !controller->GetGameObject()) return false;
  controller->GetGameObject()->SetActive(true);
  return true;
}

void SetUpTableGame(Engine::Runtime& runtime) {
  PrepareTableGame();
  runtime.LoadSceneNow("Game");
  // Views live under the persistent "UIRoot", beside the pointer event dispatcher.
  Engine::GameObject* uiRoot = UIManager::GetInstance()->GetUIRoot();
  if (!uiRoot) throw std::runtime_error("no UI root");
  Engine::Instantiate("View/GameHUD", &uiRoot->GetTransform());

  // A fresh rack: the scoreboard gets the two participants and starts at the break.
  auto players = std::make_shared<std::vector<std::shared_ptr<PlayerMessage>>>(
      MatchManager::GetInstance()->PlayerMessages());
  auto rack = std::make_shared<RoomBallModels>();
  if (auto* table = BallPoolCore::Pool::TableManager::GetInstance()) {
    for (int i = 1; i <= 15; ++i) rack->push_back(std::make_shared<RoomBallModel>(RoomBallModel{i, false, {}, {}}));
    rack->push_back(std::make_shared<RoomBallModel>(RoomBallModel{-1, false, {}, {}}));
    table->ResetRoomBallModels(*rack);
  }
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::MATCH_PLAYERS_TO_UI_MSA, players, rack,
                                     RoomModel::CreateOriginalModel(0));
  if (!StartTableGame()) throw std::runtime_error("the Game scene has no game controller");
}

}  // namespace Cuehall
