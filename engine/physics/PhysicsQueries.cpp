/*
 * Answers ray, sphere-sweep and overlap questions for game code by passing them to the physics
 * world and turning the results back into components. Each spatial query looks up the scene
 * without creating it, calls SyncTransforms so that bodies match objects moved since the last
 * step, and only then asks the world. Without a scene these queries report nothing, while the
 * gravity functions go through Get and so add the scene if needed.
 */
#include "engine/physics/PhysicsQueries.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsScene.h"

namespace Engine::Physics {

namespace {

// The cast turns AllLayers (-1) into 0xFFFFFFFF, so all 32 layer bits are set; includeTriggers
// keeps its default of false, which asks the world to leave triggers out.
QueryFilter Filter(int layerMask) { return QueryFilter(static_cast<uint32_t>(layerMask)); }

// Resolves the hit through userData, which holds the collider's instance id. `hit` is written only
// on success, so a miss leaves the caller's struct as it was.
bool Fill(const PhysicsScene& scene, const std::optional<RayHit>& found, RaycastHit& hit) {
  if (!found) return false;
  Collider* collider = scene.ColliderOf(found->userData);
  if (!collider) return false;
  hit.collider = collider;
  hit.point = glm::vec3(found->point);
  hit.normal = glm::vec3(found->normal);
  hit.distance = static_cast<float>(found->distance);
  hit.gameObject = collider->GetGameObject();
  hit.transform = hit.gameObject ? &hit.gameObject->GetTransform() : nullptr;
  hit.rigidbody = collider->AttachedRigidbody();
  return true;
}

// An infinite reach becomes 1e9 units, which keeps the world's arithmetic finite.
double Reach(float maxDistance) { return std::isinf(maxDistance) ? 1e9 : static_cast<double>(maxDistance); }

}  // namespace

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsScene* scene = PhysicsScene::Find();
  if (!scene || glm::length(direction) == 0.0f) return false;
  scene->SyncTransforms();
  return Fill(*scene, scene->World().RayCast(glm::dvec3(origin), glm::dvec3(direction), Reach(maxDistance), Filter(layerMask)),
              hit);
}

bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                int layerMask) {
  PhysicsScene* scene = PhysicsScene::Find();
  if (!scene || glm::length(direction) == 0.0f) return false;
  scene->SyncTransforms();
  return Fill(*scene,
              scene->World().SphereCast(glm::dvec3(origin), radius, glm::dvec3(direction), Reach(maxDistance),
                                        Filter(layerMask)),
              hit);
}

std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask) {
  std::vector<Collider*> result;
  PhysicsScene* scene = PhysicsScene::Find();
  if (!scene) return result;
  scene->SyncTransforms();
  for (const BodyId body : scene->World().OverlapSphere(glm::dvec3(center), radius, Filter(layerMask))) {
    if (Collider* c = scene->ColliderOf(scene->World().GetUserData(body))) result.push_back(c);
  }
  return result;
}

bool CheckSphere(const glm::vec3& center, float radius, int layerMask) {
  PhysicsScene* scene = PhysicsScene::Find();
  if (scene) scene->SyncTransforms();
  return scene && scene->World().CheckSphere(glm::dvec3(center), radius, Filter(layerMask));
}

glm::vec3 Gravity() { return glm::vec3(PhysicsScene::Get().World().GetGravity()); }

void SetGravity(const glm::vec3& gravity) { PhysicsScene::Get().World().SetGravity(glm::dvec3(gravity)); }

}  // namespace Engine::Physics
