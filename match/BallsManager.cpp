/*
 * Keeps the rack's ball models, the list of those not yet potted and the players on the black, and
 * derives from the stage and these players which balls a player may hit. The static calls that
 * need the lists reach the shared instance through Required, which throws when none is bound. Both
 * ball lists fill on first use and hold the same model objects, so removal by pointer works across
 * them. Clear starts the next rack.
 */
#include "match/BallsManager.h"

#include "data/GameDataManager.h"
#include "framework/bind/Binder.h"
#include "match/TopPelletManagement.h"

#include <algorithm>
#include <stdexcept>

using BallPoolCore::Pool::IBallController;
using Vorel::Bind::Binder;
using Vorel::Bind::Binding;

std::shared_ptr<BallsManager> BallsManager::instance() {
  // A null result isn't kept, so a later call looks again once something is bound.
  if (!_ins) _ins = std::dynamic_pointer_cast<BallsManager>(Binder::GetInstance<IBallController>());
  return _ins;
}

void BallsManager::BindService() {
  if (Binder::GetInstance<IBallController>()) return;
  Binder::Bind<IBallController>().To<BallsManager>().ToSingle(Binding::NONE_NAME);
}

BallsManager& BallsManager::Required() {
  const auto ins = instance();
  if (!ins) throw std::logic_error("BallsManager: IBallController is not bound to a BallsManager");
  return *ins;
}

BallType BallsManager::GetHitBallTypeByPlayerIndex(int32_t index) {
  const BallSchedule stage = TopPelletManagement::GetBallSchedule();
  if (stage == BallSchedule::OpenBall || stage == BallSchedule::SelectBallType) {
    return BallType::SmallBall | BallType::BigBall;
  }
  if (stage != BallSchedule::GoalBall && stage != BallSchedule::BlackBallEnter) return BallType::None;
  // The stage covers the whole table, but only listed players are on the black; the other one
  // drops through to his own group.
  if (stage == BallSchedule::BlackBallEnter && std::ranges::find(blackList, index) != blackList.end()) {
    return BallType::BlackBall;
  }
  // The left group is the local player's (the match lists him first, and with no participants
  // set yet the local id still stands), so no list of the match's ids is needed.
  return index == GameDataManager::GetPlayerID() ? TopPelletManagement::GetLeftType()
                                                 : TopPelletManagement::GetRightType();
}

BallsManager::BallList& BallsManager::Balls() {
  if (balls.empty()) {
    for (int32_t i = 1; i <= 15; ++i) balls.push_back(std::make_shared<BallModel>(i));
  }
  return balls;
}

BallsManager::BallList& BallsManager::RemindBalls() {
  // An unset list means a full rack; a set but empty one means all balls are gone and must not be
  // refilled.
  if (!remindBalls) remindBalls = Balls();
  return *remindBalls;
}

const BallsManager::BallList& BallsManager::GetAllBalls() {
  return Required().Balls();
}

std::shared_ptr<BallsManager::BallModel> BallsManager::GetBallModelByIndex(int32_t index) {
  if (index > 16) throw std::out_of_range("out arrayIndex");
  for (const auto& model : GetAllBalls()) {
    if (model->Index == index) return model;
  }
  return nullptr;
}

const BallsManager::BallList& BallsManager::GetRemindBalls() {
  return Required().RemindBalls();
}

const BallsManager::BallList& BallsManager::GetRemindBalls(const BallList& removed) {
  auto& remaining = Required().RemindBalls();
  // Pointers are compared, so `removed` must hold models from GetAllBalls; a separately made ball
  // 3 would not take out ball 3.
  std::erase_if(remaining, [&](const auto& model) { return std::ranges::find(removed, model) != removed.end(); });
  return remaining;
}

void BallsManager::SetRemindBalls(BallList models) {
  Required().RemindBalls() = std::move(models);
}

BallsManager::BallList BallsManager::GetBallModelsByType(BallType type) {
  // By number rather than by position around the black, so a list without ball 8 or out of
  // order still yields only the asked group.
  BallList result;
  // Stops masks early: 6 equals neither group and gives an empty list, not both groups.
  if (type != BallType::SmallBall && type != BallType::BigBall) return result;
  for (const auto& model : GetRemindBalls()) {
    if (model->GetTypeBySixteen() == type) result.push_back(model);
  }
  return result;
}

BallType BallsManager::OtherNums(BallType type) {
  return type == BallType::SmallBall ? BallType::BigBall : BallType::SmallBall;
}

void BallsManager::Clear() {
  // Copies the pointers, not the models, so erasing from the remaining list leaves the full one
  // intact.
  remindBalls = Balls();
  blackList.clear();
}

void BallsManager::SetBlackList(int32_t player) {
  blackList.push_back(player);
}
