#pragma once

#include "engine/core/Signal.h"
#include "pool/Ball.h"
#include "pool/Constraint.h"

#include <glm/glm.hpp>

namespace Engine {
class GameObject;
}

namespace BallPoolCore::Pool {

/// The cue ball: fired by the cue with an impulse and a spin, placed by hand while the shooter
/// has ball in hand, the judge of the first contact, and the steering of the predicted shot.
class WhiteBall : public Ball {
 public:
  glm::vec3 initPos{0.0f};
  bool _mouseDown = false;
  glm::vec3 screenPoint{0.0f};
  glm::vec3 offset{0.0f};
  int ballLayerMask = 0;  ///< scene setting: layers whose colliders block a placement spot
  bool whiteBallHitBall = false;
  bool whiteHitObjected = false;
  glm::vec3 _torque{0.0f};
  /// Raised when the ball is fired.
  Engine::Signal<> OnFireWhiteBallEvent;

  void Awake() override;
  void FirstActivation() override;
  void Update() override;
  void OnCollisionEnter(const Engine::Collision& collision) override;
  void OnFireWhiteBall() override {}
  void DestroyBall() override {}

  /// Fires the ball: `vec` is the impulse, `torque` the spin (x side, y top/back).
  void FireThis(const glm::vec3& vec, const glm::vec2& torque);
  /// Resets the ball after a shot; a pocketed ball goes back to its starting spot.
  void Idle();
  void MouseDown();
  void MouseDrag();
  void MouseUp();

  Constraint* GetConstraint() const { return _constraint.Get(); }
  Engine::GameObject* Hand() const { return hand.Get(); }

 private:
  /// True when the pointer is over a control or a press is held by one.
  static bool PointerOnUi();
  /// The spot nearest to `spot` along the table's long axis (z) where the ball touches no
  /// other ball, within the placement area's z range; `spot` itself when it is free.
  glm::vec3 NearestFreeSpotAlongTable(const glm::vec3& spot) const;

  Engine::Ref<Constraint> _constraint;
  Engine::Ref<Engine::GameObject> hand;
  /// The speed the ball was fired with, until a frame samples `lastVelocity` (then 0).
  float firedSpeed_ = 0.0f;
  bool initPosRecorded_ = false;
};

}  // namespace BallPoolCore::Pool
