/*
 * Announces whose turn it is and shows the ball-in-hand hint. The two work separately: the banner
 * is driven by the turn event, which sets its words, moves it to the place least in the way of the
 * balls and plays its clip, while the hint is polled from the controller's state in Update.
 */
#include "match/TurnBanner.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "match/MatchManager.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/Strings.h"
#include "pool/Ball.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

using BallPoolCore::CoreBallPoolManager;
using Reg::AppEventType;
using Reg::EventDistribute;

void TurnBanner::OnEnable() {
  EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnBanner::OnChangeMember));
  // Hidden until Update finds that it applies, whatever state the layout left it in.
  if (Engine::GameObject* hint = ballInHandHint.Get()) hint->SetActive(false);
}

void TurnBanner::OnDisable() {
  EventDistribute::RemoveLister(AppEventType::CHANGE_MENMBER, Reg::Callback::Create(this, &TurnBanner::OnChangeMember));
}

std::string TurnBanner::TurnText(int id) const {
  if (id == GameDataManager::GetPlayerID()) return Vorel::Strings::Get(yourTurnText);
  // The computer goes by the name the scoreboard shows for it.
  static const std::string computerName = PlayerDataModel::CreateDefaultOpponent()->name;
  // The computer's name is also the fallback for an id without a player message and for a human
  // with an empty name.
  std::string name = computerName;
  if (auto player = MatchManager::GetInstance()->GetPlayerMessageByID(id)) {
    if (player->playerType == PlayerType::Human && !player->name.empty()) name = player->name;
  }
  return Vorel::Strings::Format(otherTurnText, name);
}

namespace {
/// A banner this far (reference pixels) from every ball's centre covers none.
constexpr float kEnoughRoom = 40.0f;
}  // namespace

// `places` are heights relative to the screen's middle, in order of preference. With a banner 80
// high at 0 and a ball 100 straight above its centre, the room is 100 - 40 = 60, enough to take
// that place at once. Without balls the room is infinite and the first place wins; without places
// the result is 0.
float TurnBanner::ClearestPlace(const std::vector<float>& places, glm::vec2 bannerSize,
                               const std::vector<glm::vec2>& ballsOnScreen) {
  if (places.empty()) return 0.0f;
  const glm::vec2 middle(Engine::Screen::Width() / 2.0f, Engine::Screen::Height() / 2.0f);
  float best = places.front();
  float bestRoom = -std::numeric_limits<float>::infinity();
  for (const float y : places) {
    const glm::vec2 centre = middle + glm::vec2(0.0f, y);
    float room = std::numeric_limits<float>::infinity();
    for (const glm::vec2& ball : ballsOnScreen) {
      // Distance from the ball's centre to the banner's rectangle (0 inside it).
      const glm::vec2 outside = glm::max(glm::abs(ball - centre) - bannerSize / 2.0f, glm::vec2(0.0f));
      room = std::min(room, glm::length(outside));
    }
    if (room >= kEnoughRoom) return y;  // the first place clear of the balls
    // A later place must gain more than half a pixel, so near ties keep the earlier one: 10.3
    // doesn't replace 10, but 11 does.
    if (room > bestRoom + 0.5f) {
      best = y;
      bestRoom = room;
    }
  }
  return best;
}

void TurnBanner::OnChangeMember(const Reg::AppEvent& evt) {
  // The controller hands the turn on after the last shot too: nobody's turn comes after the end.
  if (const CoreBallPoolManager* controller = CoreBallPoolManager::GetInstance();
      controller && controller->GameState() == CoreBallPoolManager::State::GAME_OVER) {
    return;
  }
  Engine::Ref<TurnBanner> self(this);
  // The words come from a function that may outlive this event, so it copies the id and holds the
  // banner by Ref, giving empty text once the banner is gone.
  Vorel::Strings::ShowWords(bannerText.Get(), [self, id = evt.GetValue<int32_t>()] {
    return self ? self->TurnText(id) : std::string();
  });
  if (Engine::Animation* animation = banner.Get()) {
    if (auto* rect = animation->GetGameObject()->GetComponent<Engine::RectTransform>()) {
      std::vector<glm::vec2> balls;
      const Engine::Camera* camera = Engine::Camera::Main();
      if (const auto* table = BallPoolCore::Pool::TableManager::GetInstance(); table && camera) {
        for (const auto& ball : table->Balls()) {
          // Pocketed balls are left out, as they would push the banner away from places that are
          // free.
          if (ball && !ball->Pocketed) balls.emplace_back(camera->WorldToScreenPoint(ball->GetTransform().Position()));
        }
      }
      // Placed before it is activated, so it doesn't appear at the last turn's height first. The x
      // position is kept.
      rect->SetAnchoredPosition({rect->AnchoredPosition().x, ClearestPlace(placesY, rect->SizeDelta(), balls)});
    }
    animation->GetGameObject()->SetActive(true);
    animation->Play(showClip);
  }
}

// True when the table is at rest, the turn is the local player's, he is a human and the last foul
// type isn't None. A missing or inactive controller gives false.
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
  // SetActive is called on a change, not on every frame.
  if (hint->ActiveSelf() != show) hint->SetActive(show);
}
