/*
 * Shows the local player's potted balls in this visit beside the room's best count. Both numbers
 * are read afresh from the match state every frame, so the view keeps no count of its own that
 * could fall out of step.
 */
#include "match/VisitGoalView.h"

#include "data/GameDataManager.h"
#include "framework/bind/Binder.h"
#include "framework/util/Strings.h"
#include "pool/IBallController.h"
#include "match/MatchManager.h"
#include "pool/Ball.h"
#include "pool/CoreBallPoolManager.h"

#include <string>

using BallPoolCore::CoreBallPoolManager;

int VisitGoalView::PottedThisVisit() {
  const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
  if (!controller || !controller->_singleGameDataModel) return 0;
  const int local = GameDataManager::GetPlayerID();
  int count = 0;
  const auto& sheet = controller->_singleGameDataModel->PlayerDatas;
  // Looked up with find, so a player without an entry counts as 0 and none is created.
  if (const auto it = sheet.find(local); it != sheet.end()) count = it->second.GoalBallCount;
  // The shot in play is counted when it is judged; its own balls show as they drop.
  if (controller->GameState() == CoreBallPoolManager::State::ROLLING && controller->NowPlayerID == local) {
    auto balls = Vorel::Bind::Binder::GetInstance<BallPoolCore::Pool::IBallController>();
    const BallType mask = balls ? balls->GetHitBallTypeByPlayerIndex(local) : BallType::None;
    for (const auto& ball : controller->lastPocketedBalls) {
      if (ball && MaskContains(mask, ball->Ball_Type())) ++count;
    }
  }
  return count;
}

int VisitGoalView::RoomBest() {
  const auto& room = MatchManager::GetInstance()->room;
  return room ? room->mvpBallCount : 0;
}

void VisitGoalView::OnEnable() {
  Vorel::Strings::Show(thisLabel.Get(), "visit.goal.this");
  Vorel::Strings::Show(bestLabel.Get(), "visit.goal.best");
  // Fills in the counts at once, so no old number stands until the first frame's Update.
  Update();
}

void VisitGoalView::Update() {
  if (Engine::Text* text = thisCount.Get()) text->text = std::to_string(PottedThisVisit());
  if (Engine::Text* text = bestCount.Get()) text->text = std::to_string(RoomBest());
}
