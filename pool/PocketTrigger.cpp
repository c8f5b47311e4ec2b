#include "pool/PocketTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "pool/AudioController.h"
#include "pool/Ball.h"
#include "pool/CoreBallPoolManager.h"

namespace BallPoolCore::Pool {

void PocketTrigger::Awake() { _boxCollider = GetComponent<Engine::BoxCollider>(); }

glm::vec3 PocketTrigger::GetPosition() const {
  const Engine::Transform& t = GetTransform();
  if (t.ChildCount() == 0) return t.Position();
  return t.GetChild(0)->Position();
}

void PocketTrigger::OnTriggerEnter(Engine::Component& other) {
  Engine::GameObject* object = other.GetGameObject();
  if (!object) return;
  Ball* ball = object->GetComponent<Ball>();
  if (!object->CompareTag("Ball") || !ball) return;

  if (auto* audio = AudioController::GetInstance()) audio->InPocket(GetPosition());
  if (auto* controller = CoreBallPoolManager::GetInstance()) controller->Pocketed(ball);
  ball->EnterPocket();

  Engine::Transform& t = object->GetTransform();
  if (ball->Ball_Type() == BallType::WhiteBall) {
    // Parked out of sight until the end of the shot.
    if (auto* rb = ball->GetRigidbody()) rb->SetKinematic(true);
    t.SetPosition(t.Position() + glm::vec3(0.0f, 1000.0f, 0.0f));
  } else {
    if (Engine::GameObject* place = _inPocketTran.Get()) t.SetPosition(place->GetTransform().Position());
    t.SetLocalScale(glm::vec3(17.0f));
    if (auto* collider = ball->SphereCollider()) {
      if (!collider->Material()) collider->SetMaterial(Engine::PhysicMaterial{});
      collider->Material()->bounciness = 0.0f;
      collider->MaterialChanged();
    }
  }
}

}  // namespace BallPoolCore::Pool
