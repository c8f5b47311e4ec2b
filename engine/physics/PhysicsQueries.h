#pragma once

#include <glm/glm.hpp>

#include <limits>
#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  /// From the cast's origin to where the cast shape first touched.
  float distance = 0.0f;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
};

/// Queries against the current runtime's physics scene. Layer masks have bit i for layer i.
/// Triggers are never hit by queries.
namespace Physics {

inline constexpr int AllLayers = ~0;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = Infinity,
             int layerMask = AllLayers);
/// A sphere of `radius` swept from `origin` along `direction`; `hit.point` is where it touches.
/// Colliders the sphere already overlaps at the origin are not reported.
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance = Infinity, int layerMask = AllLayers);
/// Colliders touching or inside the sphere (touching at exactly the contact distance counts).
std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = AllLayers);
bool CheckSphere(const glm::vec3& center, float radius, int layerMask = AllLayers);

glm::vec3 Gravity();
void SetGravity(const glm::vec3& gravity);

}  // namespace Physics
}  // namespace Engine
