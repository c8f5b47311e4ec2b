#include "pool/PocketTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsQueries.h"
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

glm::vec3 PocketTrigger::TrayPlace(const Engine::GameObject& place, const Engine::GameObject& ball) const {
  const Engine::Transform& tray = place.GetTransform();
  if (tray.ChildCount() == 0) return tray.Position();
  // A place is taken when a ball's collider reaches into a small sphere at its centre.
  auto taken = [&](const glm::vec3& at) {
    for (Engine::Collider* collider : Engine::Physics::OverlapSphere(at, 0.05f)) {
      const Engine::GameObject* other = collider->GetGameObject();
      // The ball being placed is left out, so it cannot block a place it already touches.
      if (other && other != &ball && other->CompareTag("Ball")) return true;
    }
    return false;
  };
  // Places fill in child order: with the first two taken, the third is returned.
  for (int i = 0; i < tray.ChildCount(); ++i) {
    const glm::vec3 at = tray.GetChild(i)->Position();
    if (!taken(at)) return at;
  }
  // In a full tray the last place is shared.
  return tray.GetChild(tray.ChildCount() - 1)->Position();
}

void PocketTrigger::OnTriggerEnter(Engine::Component& other) {
  Engine::GameObject* object = other.GetGameObject();
  if (!object) return;
  Ball* ball = object->GetComponent<Ball>();
  if (!object->CompareTag("Ball") || !ball) return;

  if (auto* controller = CoreBallPoolManager::GetInstance()) controller->Pocketed(ball);
  ball->EnterPocket();

  Engine::Transform& t = object->GetTransform();
  if (ball->Ball_Type() == BallType::WhiteBall) {
    // Parked out of sight until the end of the shot.
    if (auto* rb = ball->GetRigidbody()) rb->SetKinematic(true);
    t.SetPosition(t.Position() + glm::vec3(0.0f, 1000.0f, 0.0f));
  } else {
    if (Engine::GameObject* place = _inPocketTran.Get()) t.SetPosition(TrayPlace(*place, *object));
    // At rest with its number up, so that it stays where it is put and reads in the tray.
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* rb = ball->GetRigidbody()) rb->SetAngularVelocity(glm::vec3(0.0f));
    t.SetLocalScale(glm::vec3(17.0f));
    if (auto* collider = ball->SphereCollider()) {
      if (!collider->Material()) collider->SetMaterial(Engine::PhysicMaterial{});
      collider->Material()->bounciness = 0.0f;
      collider->MaterialChanged();
    }
  }
  // The sound last: the ball is the table's whatever the sound does.
  if (auto* audio = AudioController::GetInstance()) audio->InPocket(GetPosition());
}

}  // namespace BallPoolCore::Pool
