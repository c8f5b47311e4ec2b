#pragma once

#include "engine/core/Component.h"
#include "match/PlayerType.h"

#include <glm/glm.hpp>

#include <cstdint>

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

  /// Target ball, pocket, power and the aiming point (the ghost-ball point) for `PlayerID`.
  static glm::vec3 FindBall(int PlayerID, BasePoolCue& Cue, Ball*& ball, PocketTrigger*& pocketTrigger,
                            float& powerScale);
  /// The nearest pocket that `targetBall` can be sent into along a clear line, or nullptr.
  static PocketTrigger* FindPocket(BasePoolCue& cue, Ball& targetBall);
  /// Power (0..1) for a shot at `targetBall`; `whiteTargetVec` defaults to the cue's heading.
  static float AutoForce(BasePoolCue& cue, Ball& targetBall, const glm::vec3* whiteTargetVec = nullptr);

 protected:
  PlayerType _playerType = PlayerType::Human;
};

}  // namespace BallPoolCore::Pool
