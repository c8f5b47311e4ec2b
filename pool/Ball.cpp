/*
 * Takes a ball from the strike to rest on top of the physics body. The cue ball's fire signal
 * frees the body, and the controller's stop signal freezes it again. In between, fixed steps damp
 * it and measure its speed, and frames use that speed to decide when a roll has ended. Cushion
 * contacts overwrite the solver's rebound, and ball contacts set the ball rolling. Pocketing only
 * marks the ball, which leaves the table at the next stop signal.
 */
#include "pool/Ball.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "pool/AudioController.h"
#include "pool/BallEffect.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <charconv>

namespace BallPoolCore::Pool {

Engine::Rigidbody* Ball::GetRigidbody() const { return _rigidbody.Get(); }
Engine::SphereCollider* Ball::SphereCollider() const { return _sphereCollider.Get(); }

// Gives 0 without a collider, so ghost points computed from it then fall on the ball's own centre.
float Ball::ScaledRadius() const {
  const Engine::SphereCollider* collider = _sphereCollider.Get();
  return (collider ? collider->Radius() : 0.0f) * GetTransform().LocalScale().x;
}

BallEffect* Ball::GetBallEffect() {
  // Looked up on first use and kept; while no effect is found, each call searches again.
  if (!_ballEffect) _ballEffect = GetComponent<BallEffect>();
  return _ballEffect.Get();
}

void Ball::Awake() {
  _rigidbody = GetComponent<Engine::Rigidbody>();
  if (auto* rb = _rigidbody.Get()) rb->SetMaxAngularVelocity(8000.0f);
  _sphereCollider = GetComponent<Engine::SphereCollider>();
}

void Ball::Start() { FirstActivation(); }

// Skips a four-character prefix and reads the rest as the number: "Ball12" gives 12. The digits
// must run to the end of the name, so "Ball1x" leaves ballIndex as it was.
void Ball::FirstActivation() {
  if (_ballType == BallType::WhiteBall) return;
  const std::string& name = GetGameObject()->Name();
  if (name.size() < 5) return;
  int number = 0;
  const char* begin = name.data() + 4;
  const char* end = name.data() + name.size();
  const auto [rest, error] = std::from_chars(begin, end, number);
  if (error == std::errc() && rest == end) ballIndex = number;
}

void Ball::OnEnable() {
  if (auto* table = TableManager::GetInstance()) {
    if (WhiteBall* white = table->WhiteBall()) {
      // The connections are kept so that OnDisable can cut them; the lambdas hold a bare `this`
      // and must not be called after the ball is gone.
      fireConnection_ = white->OnFireWhiteBallEvent.Connect([this] { OnFireWhiteBall(); });
    }
  }
  if (auto* controller = CoreBallPoolManager::GetInstance()) {
    stoppingConnection_ = controller->OnAllBallStopping.Connect([this] { OnAllBallStopping(); });
    whiteHitConnection_ = controller->OnWhiteHitObject.Connect([this] { OnWhiteHitTargeted(); });
  }
}

void Ball::OnDisable() {
  fireConnection_.Disconnect();
  stoppingConnection_.Disconnect();
  whiteHitConnection_.Disconnect();
}

void Ball::FixedUpdate() {
  const double dt = Engine::Time::FixedDeltaTime();
  const glm::vec3 position = GetTransform().Position();
  // Distance per second times 3.6: 0.01 units in a 0.02 s step gives 1.8. minSpeed is compared on
  // this scale, so its default of 0.5 is about 0.14 units per second.
  speed = static_cast<float>(glm::length(position - lastPosition) / dt * 3.6);
  lastPosition = position;
  if (auto* rb = _rigidbody.Get()) {
    // Applied per physics step, not per second: 100 steps leave about 82% of the velocity, so
    // changing the step length changes how far balls roll.
    rb->SetAngularVelocity(rb->AngularVelocity() * 0.998f);
    rb->SetVelocity(rb->Velocity() * 0.998f);
  }
}

void Ball::Update() {
  // A held game (the pause: time scale 0) runs no fixed steps: nothing may slow or settle here.
  if (Engine::Time::DeltaTime() <= 0.0) return;
  auto* rb = _rigidbody.Get();
  // Keeps the velocity from before a contact, which the cushion rebound needs because the body's
  // own may already be changed by then.
  if (rb) lastVelocity = rb->Velocity();
  if (_state == State::ROLL && speed < minSpeed) {
    if (rb) {
      rb->SetAngularVelocity(rb->AngularVelocity() * 0.95f);
      rb->SetVelocity(rb->Velocity() * 0.95f);
    }
    // Slow frames add up until they exceed _slowTime; a single slow moment does not end the roll.
    slowTimeTemp += static_cast<float>(Engine::Time::DeltaTime());
    if (slowTimeTemp > _slowTime) {
      slowTimeTemp = 0.0f;
      _state = State::DONE;
    }
  }
}

void Ball::OnCollisionEnter(const Engine::Collision& collision) {
  Engine::GameObject* other = collision.gameObject.Get();
  if (!other) return;
  auto* rb = _rigidbody.Get();
  if (other->CompareTag("Wall")) {
    // No recorded motion means nothing to reflect, so the contact neither counts as a cushion hit
    // nor makes a sound.
    if (lastVelocity == glm::vec3(0.0f)) return;
    const glm::vec3 position = GetTransform().Position();
    if (rb && !collision.contacts.empty()) {
      // With lastVelocity (3, 0, 1) and normal (-1, 0, 0) the ball leaves at (-3, 0, 1); a
      // bounciness of 0.8 then makes it (-2.4, 0, 0.8).
      rb->SetVelocity(Engine::Math::Reflect(lastVelocity, glm::normalize(collision.contacts.front().normal)));
      auto* cushion = dynamic_cast<Engine::Collider*>(collision.collider.Get());
      if (cushion && cushion->Material()) {
        rb->SetAngularVelocity(glm::vec3(0.0f));
        rb->SetVelocity(rb->Velocity() * cushion->Material()->bounciness);
      }
    }
    HitWall = true;
    if (rb) rb->SetAngularVelocity(glm::vec3(0.0f));
    Engine::Log().debug("{} hit cushion {}", Name(), other->Name());
    // Sounds come after the rules' bookkeeping, which never waits on them.
    if (auto* audio = AudioController::GetInstance()) audio->BallHitWall(position);
  } else if (other->CompareTag("Ball")) {
    // Also restarts a ball that was already DONE, so the table waits for it again.
    _state = State::ROLL;
    if (auto* audio = AudioController::GetInstance()) audio->BallHitBall(GetTransform().Position());
  }
}

void Ball::OnFireWhiteBall() {
  // Undoes the freeze made by OnAllBallStopping; a kinematic body would not react to the shot.
  if (auto* rb = _rigidbody.Get()) rb->SetKinematic(false);
  if (auto* collider = _sphereCollider.Get()) collider->SetEnabled(true);
  _firePos = GetTransform().Position();
}

void Ball::EnterPocket() {
  auto* rb = _rigidbody.Get();
  if (!rb) return;
  // IsDoneRolling honours this flag even if a later ball contact sets the state back to ROLL.
  Pocketed = true;
  rb->SetVelocity(glm::vec3(0.0f));
  _state = State::DONE;
}

void Ball::pointAtTarget(const glm::vec3& v) {
  auto* rb = _rigidbody.Get();
  if (!rb) return;
  rb->SetAngularVelocity(glm::vec3(0.0f));
  rb->SetVelocity(v);
}

void Ball::DestroyBall() {
  if (auto* rb = _rigidbody.Get()) rb->SetKinematic(false);
  // Taken off the table's list before the destruction is requested, so later walks over the balls
  // do not meet it.
  if (auto* table = TableManager::GetInstance()) table->RemoveBall(this);
  Engine::Destroy(this);
}

void Ball::OnAllBallStopping() {
  lastVelocity = glm::vec3(0.0f);
  if (auto* rb = _rigidbody.Get()) {
    // Motion is cleared while the body is still dynamic, then the body is pinned until the next
    // shot.
    rb->SetAngularVelocity(glm::vec3(0.0f));
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetKinematic(true);
  }
  if (Pocketed) DestroyBall();
}

}  // namespace BallPoolCore::Pool
