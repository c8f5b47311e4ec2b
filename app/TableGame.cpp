#include "app/TableGame.h"

#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"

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

}  // namespace Cuehall
