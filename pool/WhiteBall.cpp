#include "pool/WhiteBall.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "pool/AudioController.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/Constraint.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace BallPoolCore::Pool {

namespace {
using FoulType = CoreBallPoolManager::FoulType;

bool HasBallInHand(const CoreBallPoolManager& controller) { return controller.Last_Foul_Type != FoulType::None; }
}  // namespace

void WhiteBall::Awake() {
  Ball::Awake();
  _constraint = GetComponent<Constraint>();
  if (Engine::Transform* marker = GetTransform().Find("Hand")) hand = &marker->GetGameObject();
}

void WhiteBall::FirstActivation() {
  Ball::FirstActivation();
  if (!_constraint) _constraint = GetComponent<Constraint>();
  // The start spot is where the scene puts the ball. Activation runs again on the first frame,
  // after a stored rack may have moved the ball: a scratch must still bring it back to the spot,
  // not to where the last visitor left it.
  if (!initPosRecorded_) {
    initPos = GetTransform().Position();
    initPosRecorded_ = true;
  }
  if (auto* constraint = _constraint.Get()) constraint->SetEnabled(false);
  Idle();
}

void WhiteBall::Idle() {
  whiteBallHitBall = false;
  slowTimeTemp = 0.0f;
  _state = State::IDLE;
  lastVelocity = glm::vec3(0.0f);
  if (auto* rb = _rigidbody.Get()) {
    rb->SetKinematic(false);
    rb->SetAngularVelocity(glm::vec3(0.0f));
    rb->SetVelocity(glm::vec3(0.0f));
    rb->ResetInertiaTensor();
    rb->SetKinematic(true);
  }
  // A scratched ball goes back to its spot, or beside the ball that lies there.
  if (Pocketed) GetTransform().SetPosition(NearestFreeSpotAlongTable(initPos));
  Pocketed = false;
}

glm::vec3 WhiteBall::NearestFreeSpotAlongTable(const glm::vec3& spot) const {
  constexpr float kClearance = 1e-4f;
  // The stretches of the line through `spot` where this ball would overlap another.
  std::vector<glm::vec2> blocked;
  if (auto* table = TableManager::GetInstance()) {
    for (const auto& ball : table->Balls()) {
      if (!ball || ball.Get() == this || ball->Pocketed) continue;
      const glm::vec3 p = ball->GetTransform().Position();
      const float reach = ScaledRadius() + ball->ScaledRadius();
      const float dx = p.x - spot.x;
      if (std::abs(dx) >= reach) continue;
      const float half = std::sqrt(reach * reach - dx * dx) + kClearance;
      blocked.emplace_back(p.z - half, p.z + half);
    }
  }
  glm::vec2 range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  const Constraint* constraint = _constraint.Get();
  if (constraint && constraint->constraintZ) range = constraint->zAxis;
  auto free = [&](float z) {
    if (z < range.x || z > range.y) return false;
    return std::none_of(blocked.begin(), blocked.end(), [z](glm::vec2 b) { return z > b.x && z < b.y; });
  };
  // The nearest free spot is the spot itself or the end of a blocked stretch.
  std::vector<float> candidates{spot.z};
  for (const glm::vec2 b : blocked) candidates.insert(candidates.end(), {b.x, b.y});
  std::optional<float> best;
  for (const float z : candidates) {
    if (free(z) && (!best || std::abs(z - spot.z) < std::abs(*best - spot.z))) best = z;
  }
  return glm::vec3(spot.x, spot.y, best.value_or(spot.z));
}

void WhiteBall::FireThis(const glm::vec3& vec, const glm::vec2& torque) {
  Engine::Log().debug("White Hit");
  auto* controller = CoreBallPoolManager::GetInstance();
  BasePoolCue* cue = controller ? controller->NowPlayerCue() : nullptr;
  const glm::vec3 right = cue ? Engine::Math::SafeNormalize(cue->GetTransform().Right()) : Engine::Math::Right;
  // Top and back spin turn the ball about the horizontal axis across the shot, whatever the
  // shot's direction; side spin turns it about the vertical.
  const glm::vec3 across = right * torque.y;
  _torque = glm::vec3(across.x, torque.x, across.z);
  Engine::Log().debug("torque ({:.5f}, {:.5f}, {:.5f})", _torque.x, _torque.y, _torque.z);

  if (auto* constraint = _constraint.Get()) constraint->zAxis.x = -constraint->zAxis.y;
  whiteBallHitBall = false;
  whiteHitObjected = false;
  auto* rb = _rigidbody.Get();
  if (rb) rb->SetKinematic(false);
  slowTimeTemp = 0.0f;
  if (rb) rb->AddForce(vec, Engine::ForceMode::Impulse);
  firedSpeed_ = rb ? glm::length(rb->Velocity()) : 0.0f;
  if (auto* collider = _sphereCollider.Get()) {
    if (!collider->Material()) collider->SetMaterial(Engine::PhysicMaterial{});
    // A ball without spin slides without friction; a spinning ball grips the cloth.
    collider->Material()->dynamicFriction = glm::dot(_torque, _torque) < 0.001f ? 0.0f : 0.1f;
    collider->MaterialChanged();
  }
  if (rb) rb->AddTorque(_torque, Engine::ForceMode::Impulse);
  _state = State::ROLL;
  if (auto* audio = AudioController::GetInstance()) audio->FireWhiteBall(GetTransform().Position());
  OnFireWhiteBallEvent.Emit();
}

bool WhiteBall::PointerOnUi() {
  const Engine::EventSystem* events = Engine::EventSystem::Current();
  return events && (events->IsPointerCapturedByUi() || events->IsPointerOverGameObject());
}

void WhiteBall::Update() {
  Ball::Update();
  firedSpeed_ = 0.0f;  // lastVelocity holds a sample now
  auto* controller = CoreBallPoolManager::GetInstance();
  if (!controller) return;
  if (Engine::GameObject* marker = hand.Get()) {
    const bool show = HasBallInHand(*controller) && _state == State::IDLE;
    marker->SetActive(show);
    if (show) marker->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  }
  BasePlayer* player = controller->NowPlayer();
  if (!player || player->Player_Type() != BasePlayer::PlayerType::Human) return;

  // A press on a control (the power slider, the spin panel) is the control's, however near the
  // ball it lands. Asked only when a press begins: the question casts through the whole UI.
  if (Engine::Input::GetMouseButtonDown(0) && !_mouseDown && !PointerOnUi()) {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
      const glm::vec3 screen = camera->WorldToScreenPoint(GetTransform().Position());
      if (glm::distance(glm::vec2(screen), Engine::Input::MousePosition()) < 100.0f) MouseDown();
    }
  }
  if (Engine::Input::GetMouseButton(0) && _mouseDown) MouseDrag();
  if (Engine::Input::GetMouseButtonUp(0) && _mouseDown) MouseUp();
}

void WhiteBall::MouseDown() {
  auto* controller = CoreBallPoolManager::GetInstance();
  Engine::Camera* camera = Engine::Camera::Main();
  if (!controller || !camera || !HasBallInHand(*controller) || _state != State::IDLE) return;
  BasePlayer::EnableInput = false;
  if (auto* constraint = _constraint.Get()) constraint->SetEnabled(true);
  if (auto* rb = _rigidbody.Get()) rb->SetUseGravity(false);
  _mouseDown = true;
  const glm::vec3 position = GetTransform().Position();
  screenPoint = camera->WorldToScreenPoint(position);
  const glm::vec2 pointer = Engine::Input::MousePosition();
  offset = position - camera->ScreenToWorldPoint(glm::vec3(pointer, screenPoint.z));
}

void WhiteBall::MouseDrag() {
  auto* controller = CoreBallPoolManager::GetInstance();
  Engine::Camera* camera = Engine::Camera::Main();
  if (!controller || !camera || !HasBallInHand(*controller) || _state != State::IDLE || !_mouseDown) return;
  const glm::vec2 pointer = Engine::Input::MousePosition();
  const glm::vec3 p = camera->ScreenToWorldPoint(glm::vec3(pointer, screenPoint.z)) + offset;
  Engine::Transform& t = GetTransform();
  glm::vec3 q(p.x, t.Position().y, p.z);
  // Test the spot the ball will really take: the placement area clamps it at the end of the frame.
  if (const Constraint* constraint = _constraint.Get()) q = constraint->Clamp(q);
  const float radius = ScaledRadius();
  if (Engine::Physics::CheckSphere(q, radius, ballLayerMask)) return;  // refused: stay on the last legal spot
  t.SetPosition(q);
  if (auto* collider = _sphereCollider.Get()) collider->SetEnabled(false);
  if (BasePoolCue* cue = controller->NowPlayerCue()) cue->GetGameObject()->SetActive(false);
}

void WhiteBall::MouseUp() {
  auto* controller = CoreBallPoolManager::GetInstance();
  if (!controller || !HasBallInHand(*controller) || _state != State::IDLE) return;
  BasePlayer::EnableInput = true;
  if (auto* rb = _rigidbody.Get()) rb->SetUseGravity(true);
  if (auto* constraint = _constraint.Get()) constraint->SetEnabled(false);
  BasePoolCue* cue = controller->NowPlayerCue();
  if (cue) cue->GetGameObject()->SetActive(true);
  _mouseDown = false;
  if (auto* collider = _sphereCollider.Get()) collider->SetEnabled(true);
  if (cue) cue->HandleRotate();
}

void WhiteBall::OnCollisionEnter(const Engine::Collision& collision) {
  Ball::OnCollisionEnter(collision);
  Engine::GameObject* other = collision.gameObject.Get();
  auto* controller = CoreBallPoolManager::GetInstance();
  if (!other || !controller) return;
  const glm::vec3 centre = GetTransform().Position();
  const float radius = ScaledRadius();

  if (!other->CompareTag("Ball")) {
    if (other->CompareTag("Wall") && !whiteHitObjected && lastVelocity != glm::vec3(0.0f) &&
        !collision.contacts.empty() && glm::distance(collision.contacts.front().point, centre) <= radius * 1.001f) {
      whiteHitObjected = true;
      controller->OnWhiteHitObject.Emit();
    }
    return;
  }

  BasePoolCue* cue = controller->NowPlayerCue();
  Ball* otherBall = other->GetComponent<Ball>();
  if (!cue) return;
  if (otherBall && !whiteBallHitBall) {
    if (!MaskContains(cue->HitBallType, otherBall->Ball_Type())) {
      controller->Foul_Type = controller->Foul_Type | FoulType::HitError;
      Engine::Log().debug("Ball:{},CanHit:{}", static_cast<int>(otherBall->Ball_Type()), static_cast<int>(cue->HitBallType));
    }
    cue->FirstBall = otherBall;
    whiteBallHitBall = true;
  }
  if (otherBall && otherBall == cue->TargetBall.Get()) {
    if (!whiteHitObjected) {
      whiteHitObjected = true;
      controller->OnWhiteHitObject.Emit();
    }
    auto* rb = _rigidbody.Get();
    float v = glm::length(lastVelocity);
    // Met within the first step after the strike, before any frame sampled the velocity: the
    // speed after this contact would leave the target nearly dead, so take the fired speed.
    if (lastVelocity == glm::vec3(0.0f)) {
      v = firedSpeed_;
      if (v == 0.0f && rb) v = glm::length(rb->Velocity());
    }
    float a = std::abs(Engine::Math::Angle(cue->GetTransform().Forward(), cue->TargetVec()));
    if (a > 90.0f) a = 180.0f - a;
    Engine::Log().debug("angle - {}", a);
    otherBall->pointAtTarget(Engine::Math::SafeNormalize(cue->TargetVec()) * v * (1.0f - a / 90.0f));
    if (_torque == glm::vec3(0.0f) && rb) {
      // Put the ball on the guide's contact spot, unless another ball has moved into it since
      // the guide was drawn (in a rack the struck ball can recoil off its neighbours within the
      // step): a ball placed inside another would corrupt the table.
      const glm::vec3 spot = cue->TargetHitPos();
      bool free = true;
      for (Engine::Collider* c : Engine::Physics::OverlapSphere(spot, radius * 0.999f, cue->CheckLayerMask)) {
        if (c->GetGameObject() != GetGameObject() && c->GetGameObject() && c->GetGameObject()->CompareTag("Ball")) free = false;
      }
      if (free) GetTransform().SetPosition(spot);
      rb->ResetInertiaTensor();
      rb->SetVelocity(Engine::Math::SafeNormalize(cue->WhiteBallTargetVec()) * v * std::clamp(a / 90.0f + 0.1f, 0.0f, 1.0f));
    }
  }
  cue->TargetBall = nullptr;
}

}  // namespace BallPoolCore::Pool
