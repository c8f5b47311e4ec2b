/*
 * Turns ball kinds and rack stages into text for logs, falling back to digits for values without a
 * name.
 */
#include "pool/BallType.h"

std::string ToString(BallType type) {
  switch (type) {
    case BallType::None:
      return "None";
    case BallType::SmallBall:
      return "SmallBall";
    case BallType::BigBall:
      return "BigBall";
    case BallType::BlackBall:
      return "BlackBall";
    case BallType::WhiteBall:
      return "WhiteBall";
  }
  // Reached by combined masks, which match no case: SmallBall | BigBall is 2 + 4 and prints "6".
  return std::to_string(static_cast<int32_t>(type));
}

std::string ToString(BallSchedule schedule) {
  switch (schedule) {
    case BallSchedule::OpenBall:
      return "OpenBall";
    case BallSchedule::SelectBallType:
      return "SelectBallType";
    case BallSchedule::GoalBall:
      return "GoalBall";
    case BallSchedule::BlackBallEnter:
      return "BlackBallEnter";
    case BallSchedule::BlackBallExit:
      return "BlackBallExit";
  }
  // Same fallback for a stage outside the enumerators.
  return std::to_string(static_cast<int32_t>(schedule));
}
