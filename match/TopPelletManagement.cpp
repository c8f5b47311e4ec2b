#include "match/TopPelletManagement.h"

#include "match/BallsManager.h"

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
