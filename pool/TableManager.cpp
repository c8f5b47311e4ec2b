/*
 * Collects the balls and pockets under the table object, lays stored racks out on them and reads
 * the present rack back. Awake builds the ball list that the other methods search. Records and
 * balls are matched by number through BallByIndex, and a ball taken off the list counts as
 * pocketed when the rack is next read.
 */
#include "pool/TableManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/bind/Binder.h"
#include "pool/Ball.h"
#include "pool/BallEffect.h"
#include "pool/IBallController.h"
#include "pool/PocketTrigger.h"
#include "pool/WhiteBall.h"

#include <algorithm>

namespace BallPoolCore::Pool {

Ball* TableManager::OneBall() const { return _1ball.Get(); }
WhiteBall* TableManager::WhiteBall() const { return _whiteBall.Get(); }

void TableManager::Awake() {
  // A second call must not rebuild the lists, so it returns at once.
  if (IsAwake()) return;
  SceneSingleton::Awake();
  _balls.clear();
  for (Ball* ball : GetGameObject()->GetComponentsInChildren<Ball>(true)) _balls.emplace_back(ball);
  // Ball numbers are needed before anything asks for a ball by number.
  for (auto& ball : _balls) ball->FirstActivation();
  _1ball = nullptr;
  _whiteBall = nullptr;
  for (auto& ball : _balls) {
    if (!_1ball && ball->GetGameObject()->Name().find('1') != std::string::npos) _1ball = ball;
    if (!_whiteBall && ball->Ball_Type() == BallType::WhiteBall) {
      // The Pool:: prefix is needed because the member function WhiteBall hides the type's name
      // inside this class. Should the cast fail, the reference stays null and the search goes on.
      _whiteBall = dynamic_cast<Pool::WhiteBall*>(ball.Get());
    }
  }
  _pockets.clear();
  for (PocketTrigger* pocket : GetGameObject()->GetComponentsInChildren<PocketTrigger>(true)) _pockets.emplace_back(pocket);
  for (auto& ball : _balls) ball->minSpeed = ballMinSpeed;
}

// Returns null for a number not on the table, which callers must expect once object balls have
// been removed.
Ball* TableManager::BallByIndex(int index) const {
  for (const auto& ball : _balls) {
    if (ball && ball->ballIndex == index) return ball.Get();
  }
  return nullptr;
}

void TableManager::SetBalls(const RoomBallModels& models) {
  for (const auto& model : models) {
    if (model) SetBall(*model);
  }
}

void TableManager::SetBall(const RoomBallModel& model) {
  Ball* ball = BallByIndex(model.index);
  // A record whose ball has left the table is passed over: laying out a rack does not bring a
  // destroyed ball back.
  if (!ball) return;
  if (model.pocketed) {
    if (ball->ballIndex == -1) {
      // The cue ball stays where the scene put it: re-running its first activation records
      // the current spot as its start and resets it there.
      ball->Pocketed = true;
      ball->FirstActivation();
    } else {
      // Taken off the list before its object is destroyed, so that later lookups no longer find it
      // and ResetRoomBallModels reports it as pocketed.
      RemoveBall(ball);
      Engine::Destroy(ball->GetGameObject());
    }
    return;
  }
  Engine::Transform& t = ball->GetTransform();
  t.SetPosition(model.pos);
  t.SetRotation(model.rotate);
}

// The list is const but the records it points to are not: they are overwritten in place, which is
// how TableRack gets its values.
void TableManager::ResetRoomBallModels(const RoomBallModels& models) const {
  for (const auto& model : models) {
    if (!model) continue;
    const Ball* ball = BallByIndex(model->index);
    if (!ball) {
      // There is no ball to read from, so the record's position and rotation stay as they were.
      model->pocketed = true;
      continue;
    }
    model->pocketed = ball->Pocketed;
    model->pos = ball->GetTransform().Position();
    model->rotate = ball->GetTransform().Rotation();
  }
}

void TableManager::ForEachOwnBall(int playerID, const std::function<void(BallEffect&)>& apply) {
  auto controller = Vorel::Bind::Binder::GetInstance<IBallController>();
  if (!controller) return;
  // The group is asked for on every call, so the balls chosen follow the controller's present
  // assignment. Without a bound controller nothing is applied.
  const BallType mask = controller->GetHitBallTypeByPlayerIndex(playerID);
  for (auto& ball : _balls) {
    if (!ball || !MaskContains(mask, ball->Ball_Type())) continue;
    if (auto* effect = ball->GetBallEffect()) apply(*effect);
  }
}

void TableManager::EmphasizeSelfBall(int playerID) {
  ForEachOwnBall(playerID, [](BallEffect& effect) { effect.Emphasize(); });
}

void TableManager::CancelEmphasizeSelfBall(int playerID) {
  ForEachOwnBall(playerID, [](BallEffect& effect) { effect.CancelEmphasize(); });
}

// Drops dead references along with the given ball. Erasing shifts the list, so this must not be
// called from a loop over _balls; SetBalls may lead here because it walks the records instead.
void TableManager::RemoveBall(const Ball* ball) {
  std::erase_if(_balls, [&](const Engine::Ref<Ball>& b) { return !b || b.Get() == ball; });
}

}  // namespace BallPoolCore::Pool
