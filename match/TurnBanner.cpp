#include "match/TurnBanner.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "match/MatchManager.h"
#include "pool/CoreBallPoolManager.h"

#include <fmt/format.h>

using BallPoolCore::CoreBallPoolManager;
using Reg::AppEventType;
using Reg::EventDistribute;

void TurnBanner::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnBanner::OnChangeMember));
  if (Engine::GameObject* hint = ballInHandHint.Get()) hint->SetActive(false);
}

void TurnBanner::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnBanner::OnChangeMember));
}

std::string TurnBanner::TurnText(int id) const {
  if (id == GameDataManager::GetPlayerID()) return Vorel::Strings::Get(yourTurnText);
  // The computer goes by the name the scoreboard shows for it.
  static const std::string computerName = PlayerDataModel::CreateDefaultOpponent()->name;
  std::string name = computerName;
  if (auto player = MatchManager::GetInstance()->GetPlayerMessageByID(id)) {
    if (player->playerType == PlayerType::Human && !player->name.empty()) name = player->name;
  }
  return Vorel::Strings::Format(otherTurnText, name);
}

void TurnBanner::OnChangeMember(const Reg::AppEvent& evt) {
  if (Engine::Text* text = bannerText.Get()) text->text = TurnText(evt.GetValue<int32_t>());
  if (Engine::Animation* animation = banner.Get()) {
    animation->GetGameObject()->SetActive(true);
    animation->Play(showClip);
  }
}

bool TurnBanner::LocalPlayerHasBallInHand() {
  const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
  if (!controller || !controller->GetGameObject() || !controller->GetGameObject()->ActiveInHierarchy()) return false;
  const auto state = controller->GameState();
  if (state != CoreBallPoolManager::State::IDLE && state != CoreBallPoolManager::State::DONE_ROLLING) return false;
  if (controller->NowPlayerID != GameDataManager::GetPlayerID()) return false;
  const auto* player = controller->NowPlayer();
  if (!player || player->Player_Type() != BallPoolCore::Pool::BasePlayer::PlayerType::Human) return false;
  return controller->Last_Foul_Type != CoreBallPoolManager::FoulType::None;
}

void TurnBanner::Update() {
  Engine::GameObject* hint = ballInHandHint.Get();
  if (!hint) return;
  const bool show = LocalPlayerHasBallInHand();
  if (hint->ActiveSelf() != show) hint->SetActive(show);
}
