/*
 * Sets up a table game against the computer and replaces each finished rack with a new one. Setup
 * runs in a fixed order: reset the match state, load the table scene, make sure there is a HUD,
 * announce players and rack, then activate the controller. The session repeats that whole setup
 * for each later rack. Its game-over handler only stores a due time, and BetweenFrames, which the
 * owner has to keep calling, acts on it.
 */
#include "app/TableGame.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/GameMainUIViewNew.h"
#include "match/MatchManager.h"
#include "match/SingleGameDataModel.h"
#include "match/TopPelletManagement.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "wire/RoomModel.h"

#include <stdexcept>
#include <string>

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
    // Only a game that begins in the black-ball stage gets this entry, and it goes to the first
    // player ID, so the players must already be set.
    BallsManager::instance()->SetBlackList(MatchManager::GetInstance()->PlayerIDs().front());
  }
}

// Returns false without changing anything when the controller or its object is missing, which
// SetUpTableGame turns into an exception.
bool StartTableGame() {
  auto* controller = BallPoolCore::CoreBallPoolManager::GetInstance();
  if (!controller || !controller->GetGameObject()) return false;
  controller->GetGameObject()->SetActive(true);
  return true;
}

void SetUpTableGame(Engine::Runtime& runtime, bool inGameView) {
  PrepareTableGame();
  runtime.LoadSceneNow("Table");
  // Views live under the persistent "UIRoot", beside the pointer event dispatcher; a HUD made
  // for an earlier game serves the next one.
  Engine::GameObject* uiRoot = UIManager::GetInstance()->GetUIRoot();
  if (!uiRoot) throw std::runtime_error("no UI root");
  if (inGameView) {
    UIManager::GetInstance()->Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  } else if (!uiRoot->GetTransform().Find("GameHUD")) {
    Engine::Instantiate("View/GameHUD", &uiRoot->GetTransform());
  }

  // A fresh rack: the scoreboard gets the two participants and starts at the break.
  auto players = std::make_shared<std::vector<std::shared_ptr<PlayerMessage>>>(
      MatchManager::GetInstance()->PlayerMessages());
  // Without a table manager this list stays empty, but the event below still carries a valid
  // pointer.
  auto rack = std::make_shared<RoomBallModels>();
  if (auto* table = BallPoolCore::Pool::TableManager::GetInstance()) {
    *rack = RackRecords();
    table->ResetRoomBallModels(*rack);
  }
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::MATCH_PLAYERS_TO_UI_MSA, players, rack,
                                     RoomModel::CreateOriginalModel(0));
  if (!StartTableGame()) throw std::runtime_error("the Game scene has no game controller");
}

// The callback captures this, so the session must stay at the same address while it is registered.
TableGameSession::TableGameSession(Engine::Runtime& runtime)
    : runtime_(runtime),
      gameOver_(Reg::AppEventType::GAME_OVER,
                Reg::Callback(this, "TableGameSession", [this](const Reg::AppEvent& evt) { OnGameOver(evt); })) {}

void TableGameSession::Start() { SetUpTableGame(runtime_); }

void TableGameSession::BetweenFrames() {
  // Reaching the due time exactly is enough: if it is 43, a call at 42.9 returns and one at 43
  // goes on.
  if (!nextGameAt_ || runtime_.GameTime() < *nextGameAt_) return;
  // Cleared before the setup, so a setup that throws is not tried again on the next call.
  nextGameAt_.reset();
  SetUpTableGame(runtime_);
}

void TableGameSession::OnGameOver(const Reg::AppEvent& evt) {
  const auto result = evt.GetValue<std::shared_ptr<SingleGameDataModel>>();
  // Stays "nobody" when the event has no result or its winner matches no known player; the next
  // rack is scheduled either way.
  std::string winner = "nobody";
  if (result) {
    if (result->WinID == GameDataManager::GetPlayerID()) {
      winner = "the local player";
    } else if (auto other = MatchManager::GetInstance()->GetPlayerMessageByID(result->WinID)) {
      winner = other->name;
    }
  }
  Engine::Log().info("rack over, won by {}; the next rack in {} s", winner, kNextRackDelay);
  // The final rack stays in view for a moment; the next one is set up between frames, since
  // the table scene cannot be replaced inside the game-over event.
  nextGameAt_ = runtime_.GameTime() + kNextRackDelay;
}

}  // namespace Cuehall
