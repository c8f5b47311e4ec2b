#pragma once

#include "engine/core/Component.h"
#include "match/PlayerType.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>

namespace BallPoolCore::Pool {

class Ball;
class BasePoolCue;
class PocketTrigger;

/// One participant of a game on the table: owns a cue and knows its player id.
class BasePlayer : public Engine::Component {
 public:
  using PlayerType = ::PlayerType;

  /// Global switch for touch input on the table; while false the human does not turn the cue.
  static inline bool EnableInput = true;

  int PlayerID = 0;
  Engine::Ref<BasePoolCue> Cue;

  PlayerType Player_Type() const { return _playerType; }

  /// Hides the player's cue (once, when the game starts).
  void Init();
  /// Start of this player's turn: the cue goes to the cue ball, shows and draws its guide.
  virtual void HandleTurn();
  /// Turns the cue to face a world point (nothing for the base player).
  virtual void AutoHandleTurn(const glm::vec3& pos) { (void)pos; }

  // The shot finder: a greedy rule with physics probes.

  /// The shot for `PlayerID`: returns the aiming point and sets the target ball, its pocket and
  /// the power. On the break: ball 1's centre, no pocket, power 1. Otherwise the first ball of
  /// the player's mask, in the table's list order, with a clear pot (the ghost-ball point, power
  /// from AutoForce); with none, the centre of the first ball of the mask (or the origin and no
  /// ball), no pocket, power 1. `ballsWeighed` limits how many balls of the mask are looked at
  /// for a clear pot (the computer's lower levels look at fewer).
  static glm::vec3 FindBall(int PlayerID, BasePoolCue& Cue, Ball*& ball, PocketTrigger*& pocketTrigger,
                            float& powerScale, int ballsWeighed = std::numeric_limits<int>::max());
  /// The nearest pocket, ahead of the cue ball's line to `targetBall`, that the ball can be sent
  /// into with no ball on the way and that the cue ball reaches the ghost-ball point for; ties
  /// keep the earlier pocket. nullptr when there is none.
  static PocketTrigger* FindPocket(BasePoolCue& cue, Ball& targetBall);
  /// Power (0..1) for a shot at `targetBall`, measured along the cue's current heading: 1 unless
  /// `targetBall` is the first thing on that line. `whiteTargetVec` (the cue ball's direction of
  /// travel for the cut angle) defaults to that heading.
  static float AutoForce(BasePoolCue& cue, Ball& targetBall, const glm::vec3* whiteTargetVec = nullptr);

 protected:
  PlayerType _playerType = PlayerType::Human;
};

}  // namespace BallPoolCore::Pool
