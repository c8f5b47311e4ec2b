#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace BallPoolCore::Pool {

class Ball;
class BasePoolCue;
class PocketTrigger;

/// How well a computer-played side shoots: how many of its balls it weighs before it picks one
/// to pot, and the error it then adds to the aim and the power of the shot it chose. The top
/// level is the shot finder as it is, with no error (and draws nothing from the random sequence,
/// so its games are those of a build without levels); each level below misjudges more.
struct ComputerLevel {
  static constexpr int kLowest = 1;
  static constexpr int kTop = 4;

  int level = kTop;
  /// Own balls weighed for a clear pot, in the table's order, before the finder gives up and
  /// plays the first ball of its group straight.
  int ballsWeighed = std::numeric_limits<int>::max();
  /// Standard deviation of the heading error, in degrees, around the cue ball.
  float aimErrorDegrees = 0.0f;
  /// Standard deviation of the power error, as a share of the power chosen.
  float powerError = 0.0f;

  /// The level `level`, clamped to kLowest..kTop.
  static ComputerLevel Of(int level);

  /// The shot for `playerID` at this level: the shot finder's choice among the balls weighed,
  /// then the level's errors. Returns the aiming point; sets the ball, its pocket and the power
  /// as the shot finder does.
  glm::vec3 ChooseShot(int playerID, BasePoolCue& cue, Ball*& ball, PocketTrigger*& pocket, float& power) const;
};

}  // namespace BallPoolCore::Pool
