#include "match/TopPelletManagement.h"

#include "framework/events/EventDistribute.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"

BallSchedule TopPelletManagement::GetBallSchedule() {
  if (curBallSchedule == BallSchedule{}) curBallSchedule = BallSchedule::OpenBall;
  return curBallSchedule;
}

BallType TopPelletManagement::GetRightType() {
  return BallsManager::OtherNums(_userType);
}

void TopPelletManagement::Awake() {
  curBallSchedule = BallSchedule::OpenBall;
}

namespace {
bool IsHuman(int id) {
  auto message = MatchManager::GetInstance()->GetPlayerMessageByID(id);
  return message && message->playerType == PlayerType::Human;
}
bool IsComputer(int id) {
  auto message = MatchManager::GetInstance()->GetPlayerMessageByID(id);
  return message && message->playerType == PlayerType::Ai;
}
}  // namespace

void TopPelletManagement::OnEnable() {
  Reg::EventDistribute::AddLintener(Reg::AppEventType::CHANGE_MENMBER,
                                    Reg::Callback::Create(this, &TopPelletManagement::ChangeMenmber));
  Reg::EventDistribute::AddLintener(Reg::AppEventType::FIRE_WHITE_BALL,
                                    Reg::Callback::Create(this, &TopPelletManagement::BanHeadBoard));
}

void TopPelletManagement::OnDisable() {
  Reg::EventDistribute::RemoveLister(Reg::AppEventType::CHANGE_MENMBER,
                                     Reg::Callback::Create(this, &TopPelletManagement::ChangeMenmber));
  Reg::EventDistribute::RemoveLister(Reg::AppEventType::FIRE_WHITE_BALL,
                                     Reg::Callback::Create(this, &TopPelletManagement::BanHeadBoard));
}

void TopPelletManagement::ChangeMenmber(const Reg::AppEvent& evt) {
  const int id = evt.GetValue<int32_t>();
  if (IsComputer(id)) Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CUE_EXIT);
  if (IsHuman(id)) Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CUE_ENTER);
}

void TopPelletManagement::BanHeadBoard(const Reg::AppEvent& evt) {
  if (IsHuman(evt.GetValue<int32_t>())) Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CUE_EXIT);
}
