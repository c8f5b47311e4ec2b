/*
 * Keeps a collider's settings in step with its body in the physics scene, using the body key as
 * the link, where zero means not registered. Setters store the new value first and then call
 * ShapeChanged, which refreshes the body from the collider. Enabling registers or refreshes the
 * body, disabling either mutes or removes it, and destruction removes it. The sphere and box
 * classes turn local sizes into world sizes on request, so these follow the transform's current
 * scale.
 */
#include "engine/physics/Colliders.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace Engine {

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& material) {
  material_ = material;
  ShapeChanged();
}

void Collider::MaterialChanged() { ShapeChanged(); }

Rigidbody* Collider::AttachedRigidbody() const {
  GameObject* object = GetGameObject();
  return object ? object->GetComponent<Rigidbody>() : nullptr;
}

void Collider::ShapeChanged() {
  // Without a body there is nothing to refresh, so setters called before registration just store
  // their values.
  if (bodyKey_ == 0) return;
  if (auto* scene = PhysicsScene::Find()) scene->Refresh(*this);
}

void Collider::OnEnable() {
  if (!GetGameObject() || !GetGameObject()->InLoadedScene()) return;
  PhysicsScene& scene = PhysicsScene::Get();
  if (bodyKey_ == 0) {
    scene.Register(*this);
  } else {
    scene.Refresh(*this);  // the component was only switched off: its body comes back
  }
}

void Collider::OnDisable() {
  auto* scene = PhysicsScene::Find();
  if (!scene || bodyKey_ == 0) return;
  GameObject* object = GetGameObject();
  if (object && object->ActiveInHierarchy() && !IsDestroyed()) {
    // Only the component was switched off: keep the body (and its motion) without a collider.
    scene->World().SetColliderEnabled(scene->BodyOf(*this), false);
  } else {
    scene->Unregister(*this);
  }
}

void Collider::OnDestroy() {
  if (auto* scene = PhysicsScene::Find()) scene->Unregister(*this);
}

// ----- SphereCollider -----

void SphereCollider::SetRadius(float radius) {
  // A negative radius becomes 0.
  radius_ = std::max(0.0f, radius);
  ShapeChanged();
}

void SphereCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

float SphereCollider::WorldRadius() const {
  // Absolute values keep a mirrored scale from giving a negative radius: radius 0.5 with scale (1,
  // -3, 2) gives 1.5.
  const glm::vec3 s = glm::abs(GetTransform().LossyScale());
  return radius_ * std::max({s.x, s.y, s.z});
}

glm::vec3 SphereCollider::WorldCenter() const { return GetTransform().TransformPoint(center_); }

// ----- BoxCollider -----

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

glm::vec3 BoxCollider::WorldHalfExtents() const { return size_ * glm::abs(GetTransform().LossyScale()) * 0.5f; }

glm::vec3 BoxCollider::WorldCenter() const { return GetTransform().TransformPoint(center_); }

}  // namespace Engine
