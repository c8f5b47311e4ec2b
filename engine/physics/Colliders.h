#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>

namespace Engine {

class Rigidbody;

/// Surface properties of a collider. Combined per contact: bounciness by the world's rule (the
/// average by default), friction on the felt by the lowest value (so a frictionless ball slides
/// on any felt).
struct PhysicMaterial {
  float bounciness = 0.0f;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
};

/// A shape in the physics scene. Without a Rigidbody on the same object it is static geometry;
/// with `isTrigger` it reports objects entering it instead of colliding.
class Collider : public Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  /// The collider's own material, or nullptr when it has none (then a default one applies).
  PhysicMaterial* Material() { return material_ ? &*material_ : nullptr; }
  const PhysicMaterial* Material() const { return material_ ? &*material_ : nullptr; }
  /// Gives the collider its own material; later changes go through Material().
  void SetMaterial(const PhysicMaterial& material);
  /// Applies a change made through Material() to the simulation.
  void MaterialChanged();

  Rigidbody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Physics-scene bookkeeping (opaque to game code).
  uint64_t BodyKey() const { return bodyKey_; }
  void SetBodyKey(uint64_t key) { bodyKey_ = key; }

 protected:
  /// Pushes a changed shape or setting to the simulation.
  void ShapeChanged();

 private:
  bool isTrigger_ = false;
  std::optional<PhysicMaterial> material_;
  uint64_t bodyKey_ = 0;
};

/// A sphere around `center` (local). Its world radius is `radius` times the largest absolute
/// component of the object's world scale.
class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float WorldRadius() const;
  glm::vec3 WorldCenter() const;

 private:
  float radius_ = 0.5f;
  glm::vec3 center_{0.0f};
};

/// A box of `size` (local, scaled by the object's world scale) around `center`, turned with
/// the object.
class BoxCollider : public Collider {
 public:
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  glm::vec3 WorldHalfExtents() const;
  glm::vec3 WorldCenter() const;

 private:
  glm::vec3 size_{1.0f};
  glm::vec3 center_{0.0f};
};

}  // namespace Engine
