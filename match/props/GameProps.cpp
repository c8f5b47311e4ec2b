#include "match/props/GameProps.h"

#include "data/ETaskCompletionCondition.h"
#include "data/GameDataManager.h"
#include "data/TaskManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

namespace {

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::Ball;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::BasePoolCue;
using BallPoolCore::Pool::PocketTrigger;
using BallPoolCore::Pool::TableManager;

constexpr const char* kGameScene = "Game";

/// Which checks a prop runs before it is spent; each includes the ones before it.
enum class Checks { Held, InGame, OnTurn };

/// Runs the checks in their fixed order (held, in the game scene, the local player's turn,
/// balls at rest, game not over); the first that fails decides. When all pass, one of the prop
/// is spent and Used is returned.
int32_t Spend(const GamePropModel& prop, Checks checks) {
  if (!GameDataManager::PlayerDataContainsProp(prop.id)) return PropResult::NotHeld;
  if (checks != Checks::Held) {
    if (Engine::Runtime::Current().ActiveScene().Name() != kGameScene) return PropResult::NotInGame;
  }
  if (checks == Checks::OnTurn) {
    const auto* controller = CoreBallPoolManager::FindLive();
    if (!controller || controller->NowPlayerID != GameDataManager::GetPlayerID()) return PropResult::NotYourTurn;
    if (controller->GameState() == CoreBallPoolManager::State::ROLLING) return PropResult::BallsRolling;
    if (controller->GameState() == CoreBallPoolManager::State::GAME_OVER) return PropResult::GameIsOver;
  }
  if (!GameDataManager::ChangePlayerProp(prop.id, -1)) return PropResult::NotHeld;
  return PropResult::Used;
}

/// The current player's cue; the on-turn checks have passed, so there is a controller.
BasePoolCue* CurrentCue() {
  return CoreBallPoolManager::FindLive()->NowPlayerCue();
}

}  // namespace

int32_t AuxiliaryLineLengtheningProp::Use(const std::vector<std::any>& /*os*/) {
  const int32_t result = Spend(*this, Checks::OnTurn);
  if (result != PropResult::Used) return result;
  if (BasePoolCue* cue = CurrentCue()) {
    cue->_checkLineLengthScale = static_cast<float>(ArgInt("Scale").value_or(30)) / 10.0f;
    cue->HandleRotate();  // the longer guide shows at once
  }
  return result;
}

int32_t AutoForceProp::Use(const std::vector<std::any>& /*os*/) {
  const int32_t result = Spend(*this, Checks::OnTurn);
  if (result != PropResult::Used) return result;
  BasePoolCue* cue = CurrentCue();
  auto* table = TableManager::FindLive();
  auto* white = table ? table->WhiteBall() : nullptr;
  if (!cue || !white || !white->SphereCollider()) return result;
  float power = 1.0f;
  const auto hit = BasePoolCue::Ray3(*white->SphereCollider(), cue->GetTransform().Forward(), cue->CheckLayerMask);
  if (hit && hit->gameObject && hit->gameObject->CompareTag("Ball")) {
    if (Ball* ball = hit->gameObject->GetComponent<Ball>()) power = BasePlayer::AutoForce(*cue, *ball);
  }
  cue->FireWhiteBall(power);
  return result;
}

int32_t AuxiliaryAimingProp::Use(const std::vector<std::any>& /*os*/) {
  const int32_t result = Spend(*this, Checks::OnTurn);
  if (result != PropResult::Used) return result;
  auto* controller = CoreBallPoolManager::FindLive();
  BasePlayer* player = controller->NowPlayer();
  BasePoolCue* cue = controller->NowPlayerCue();
  if (!player || !cue) return result;
  Ball* ball = nullptr;
  PocketTrigger* pocket = nullptr;
  float power = 0.0f;
  const glm::vec3 point = BasePlayer::FindBall(controller->NowPlayerID, *cue, ball, pocket, power);
  player->AutoHandleTurn(point);
  return result;
}

int32_t KeepPlayingProp::Use(const std::vector<std::any>& /*os*/) {
  return Spend(*this, Checks::InGame);
}

int32_t ExpCardProp::Use(const std::vector<std::any>& /*os*/) {
  const int32_t result = Spend(*this, Checks::Held);
  if (result == PropResult::Used) GameDataManager::AddExp(ArgInt("Exp").value_or(0));
  return result;
}

int32_t FreeBallProp::Use(const std::vector<std::any>& /*os*/) {
  const int32_t result = Spend(*this, Checks::OnTurn);
  if (result != PropResult::Used) return result;
  auto* controller = CoreBallPoolManager::FindLive();
  controller->Last_Foul_Type = controller->Last_Foul_Type | CoreBallPoolManager::FoulType::Prop;
  return result;
}

void ReportPropUseToTasks(int32_t propId) {
  Vorel::TaskSystem::TaskManager::Ins()->Trigger(Task::UseProp, propId);
}
