/*
 * Fills one player's row of ball icons from the shared remaining list in BallsManager.
 * SetItemGoalBalls and SetItemInitBalls first update that list when they are given balls, then ask
 * for one group and pass it to SetBalls, which fills the slots and raises the event when the group
 * is empty. Because the list is shared, a change made through one panel shows in the other only
 * when that one is refreshed.
 */
#include "match/BallView.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/SpriteVars.h"

void BallView::Awake() {
  _infoContent = Engine::Ref<SetSelfInfoContent>(GetGameObject()->GetComponentInChildren<SetSelfInfoContent>(true));
}

void BallView::SetItemGoalBalls(BallType type, const BallList& balls) {
  BallsManager::GetRemindBalls(balls);
  SetBalls(BallsManager::GetBallModelsByType(type));
}

void BallView::SetItemInitBalls(BallType type, const RoomBallModels& balls) {
  BallList remaining;
  for (const auto& record : balls) {
    // Skips empty records, the cue ball (-1) and potted balls; 0 and 16 have no model and drop out
    // below.
    if (!record || record->index == -1 || record->pocketed) continue;
    if (auto model = BallsManager::GetBallModelByIndex(record->index)) remaining.push_back(model);
  }
  BallsManager::SetRemindBalls(std::move(remaining));
  SetBalls(BallsManager::GetBallModelsByType(type));
}

void BallView::SetItemInitBalls(BallType type) {
  SetBalls(BallsManager::GetBallModelsByType(type));
}

// Doesn't go through SetBalls, so a row emptied here raises no BALCK_BALL_ENTER.
void BallView::ClearBalls() {
  for (auto& slot : imgBalls) {
    if (slot) slot->SetEmpty(bg);
  }
}

void BallView::SetBalls(const BallList& list) {
  for (size_t k = 0; k < imgBalls.size(); ++k) {
    TopBallItemView* slot = imgBalls[k].Get();
    if (!slot) continue;
    if (k < list.size()) {
      slot->SetItem(list[k]);
    } else {
      slot->SetEmpty(bg);
    }
  }
  if (list.empty()) {
    Reg::EventDistribute::DisposeEvent(Reg::AppEventType::BALCK_BALL_ENTER, Engine::Ref<BallView>(this));
  }
}

void BallView::SetUserInfo(std::shared_ptr<PlayerMessage> player, std::shared_ptr<PlayerDataModel> defaultModel) {
  _playerMessage = std::move(player);
  SetSelfInfoContent* block = _infoContent.Get();
  if (!block) return;
  // Only the display follows defaultModel; IsLocal keeps judging by the stored player.
  if (defaultModel) {
    block->SetContent(*defaultModel->ToPlayerMessage());
  } else if (_playerMessage) {
    block->SetContent(*_playerMessage);
  }
}

bool BallView::IsLocal() const {
  return _playerMessage && _playerMessage->id == GameDataManager::GetPlayerID();
}

void BallView::ShowTurn(bool atTable) {
  if (Engine::GameObject* mark = turnMark.Get()) mark->SetActive(atTable);
}

void BallView::SetBlackBall() {
  if (imgBalls.empty() || !imgBalls[0]) return;
  imgBalls[0]->SetItem(BallsManager::GetBallModelByIndex(8));
}
