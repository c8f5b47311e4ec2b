#pragma once

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "pool/BasePlayer.h"
#include "pool/ComputerLevel.h"

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace BallPoolCore::Pool {

/// The computer opponent: picks a shot with the shot finder, turns its cue along a curve,
/// shows one to three power wind-ups and fires.
class AIPlayer : public BasePlayer {
 public:
  glm::vec3 onHitPosForWhite{0.0f};
  Engine::Ref<Ball> ball;
  Engine::Ref<PocketTrigger> pocket;
  float powerScale = 0.0f;
  int count = 0;
  int totalCount = 2;
  /// How well it plays: set from DefaultLevel when it is made.
  ComputerLevel skill;

  /// The level of the computer players made from now on (the quick match's card, self-play's
  /// option); the top level unless something chose another.
  static inline int DefaultLevel = ComputerLevel::kTop;

  void Awake() override;
  void HandleTurn() override;

  const std::vector<Engine::AnimationCurve>& Curves() const { return _curves; }
  /// Replaces the turning curves read from "AICurve" (set-up code and tests).
  void SetCurves(std::vector<Engine::AnimationCurve> curves) { _curves = std::move(curves); }

 private:
  void RotateBall();
  void OnLookAt(float p);
  void OnPowerFinish(float p);

  std::vector<Engine::AnimationCurve> _curves;
  /// The running step of the turn: the cue's turn, then each wind-up.
  Engine::Tween turn_;
};

}  // namespace BallPoolCore::Pool
