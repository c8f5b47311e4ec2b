#pragma once

#include "pool/BasePlayer.h"

#include <glm/glm.hpp>

namespace BallPoolCore::Pool {

/// The local player: turns the cue around the cue ball by dragging on the table.
class HumanPlayer : public BasePlayer {
 public:
  float rotationSpeedMin = 15000.0f;
  float rotationSpeedMax = 20000.0f;
  glm::vec2 m_lastTouchPos{0.0f};
  float screenDiagonal = 0.0f;

  void Awake() override;
  void Update() override;
  void HandleTurn() override;
  void AutoHandleTurn(const glm::vec3& pos) override;

 private:
  void RotateBall();
};

}  // namespace BallPoolCore::Pool
