#pragma once

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "pool/BasePlayer.h"

#include <glm/glm.hpp>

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

  void Awake() override;
  void HandleTurn() override;

  const std::vector<Engine::AnimationCurve>& Curves() const { return _curves; }

 private:
  void RotateBall();
  void OnLookAt(float p);
  void OnPowerFinish(float p);

  std::vector<Engine::AnimationCurve> _curves;
  Engine::Tween turn_;
};

}  // namespace BallPoolCore::Pool
