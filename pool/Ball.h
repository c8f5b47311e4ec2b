#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "pool/BallType.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace Engine {
class Rigidbody;
class SphereCollider;
}  // namespace Engine

namespace BallPoolCore::Pool {

class BallEffect;

/// A ball on the table (the cue ball too): the game's own rolling rules on top of the physics:
/// a speed measure, extra damping, a stop timer, mirror rebounds off cushions, pocketing.
class Ball : public Engine::Component {
 public:
  enum class State : int32_t { IDLE = 0, ROLL = 1, DONE = 2, IN_POCKET = 3 };

  BallType _ballType = BallType::None;  ///< scene setting
  State _state = State::IDLE;
  float minSpeed = 0.5f;
  glm::vec3 lastPosition{0.0f};
  float speed = 0.0f;
  glm::vec3 _firePos{0.0f};
  glm::vec3 lastVelocity{0.0f};
  float _slowTime = 1.0f;
  float slowTimeTemp = 0.0f;
  int ballIndex = -1;
  bool HitWall = false;
  bool Pocketed = false;

  BallType Ball_Type() const { return _ballType; }
  State GetState() const { return _state; }
  void SetState(State state) { _state = state; }
  bool IsDoneRolling() const { return _state != State::ROLL || Pocketed; }
  Engine::Rigidbody* GetRigidbody() const;
  Engine::SphereCollider* SphereCollider() const;
  /// The collider's radius times the ball's local x scale (the game's measure of a ball's size).
  float ScaledRadius() const;
  BallEffect* GetBallEffect();

  // Hooks: creation, first activation, every activation, deactivation, frame, physics step, contact.
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Engine::Collision& collision) override;

  /// The first-activation step: reads the ball number from the object's name.
  virtual void FirstActivation();
  virtual void OnFireWhiteBall();
  virtual void DestroyBall();

  void EnterPocket();
  void pointAtTarget(const glm::vec3& v);
  void OnAllBallStopping();
  void OnWhiteHitTargeted() {}

 protected:
  Engine::Ref<Engine::Rigidbody> _rigidbody;
  Engine::Ref<Engine::SphereCollider> _sphereCollider;
  Engine::Ref<BallEffect> _ballEffect;

 private:
  Engine::Connection fireConnection_;
  Engine::Connection stoppingConnection_;
  Engine::Connection whiteHitConnection_;
};

}  // namespace BallPoolCore::Pool
