#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/events/Callback.h"
#include "pool/BallType.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

namespace Engine {
class SphereCollider;
}  // namespace Engine

namespace BallPoolCore::Pool {

class Ball;

/// One player's cue: the stick, the aiming guide that predicts the first ball hit and where it
/// goes, the pull-back that sets the power and the strike that fires the cue ball.
class BasePoolCue : public Engine::Component {
 public:
  enum class State : int32_t { RotateCue = 0, RollBall = 1 };
  static constexpr float MIN_POWER_SCALAR = 0.13f;

  BallType HitBallType = static_cast<BallType>(0);
  int CheckLayerMask = Engine::Physics::AllLayers;     ///< resource setting
  Engine::Ref<Engine::SpriteRenderer> _checkBallSprite;  ///< the ghost-ball marker
  Engine::Ref<Engine::GameObject> _cueGo;              ///< the visible stick
  Engine::Ref<Engine::LineRenderer> _checkLineIn;
  Engine::Ref<Engine::LineRenderer> _checkLineOut;
  Engine::Ref<Engine::LineRenderer> _checkLineWhite;
  float _checkLineLengthScale = 1.0f;
  int id = 0;
  bool pullCue = false;
  State _state = State::RotateCue;
  float _power = 30.0f;
  float _powerScalar = 0.0f;
  float _torqueForce = 10.0f;
  glm::vec2 _torque{0.0f};
  Engine::Ref<Ball> TargetBall;
  Engine::Ref<Ball> FirstBall;

  /// The target ball's predicted direction, as last drawn (not normalised).
  glm::vec3 TargetVec() const;
  /// The cue ball's predicted direction after contact, as last drawn.
  glm::vec3 WhiteBallTargetVec() const;
  /// The ghost position: where the cue ball's centre will be at contact.
  glm::vec3 TargetHitPos() const;
  State GetState() const { return _state; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Redraws the guide for the cue's current heading.
  void HandleRotate();
  /// The ball-wide ray test: three rays along `forward`'s horizontal part from the centre and
  /// both sides of `start`; the centre ray wins unless a side hit is more than a radius nearer.
  static std::optional<Engine::RaycastHit> Ray3(const Engine::SphereCollider& start, const glm::vec3& forward,
                                                int checklayerMask);
  /// Distance from `point` to the infinite line through the two points.
  static float DisPoint2Line(const glm::vec3& point, const glm::vec3& linePoint1, const glm::vec3& linePoint2);
  void FireWhiteBall(float powerScale);
  void SetPowerScale(float s);
  float GetPowerScale() const { return _powerScalar; }
  void DisableCue();
  void OnAllBallStopping() { _state = State::RotateCue; }

  void CuePullStart(const Reg::AppEvent& evt);
  void CuePull(const Reg::AppEvent& evt);
  void CuePullEnd(const Reg::AppEvent& evt);
  void ChangeTorque(const Reg::AppEvent& evt);

 private:
  bool StickActive() const;
  Engine::Connection stoppingConnection_;
  Engine::Tween strike_;
};

}  // namespace BallPoolCore::Pool
