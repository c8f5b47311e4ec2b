#pragma once

#include "engine/core/Runtime.h"
#include "engine/physics/World.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Engine {

class BoxCollider;
class Collider;
class Rigidbody;
class SphereCollider;

/// Runs the physics World for the current runtime's scene objects: every enabled Collider on an
/// active object has a body; its object's Rigidbody (if any) makes it dynamic. Each fixed step
/// it moves bodies whose transforms were moved by game code, steps the world, writes dynamic
/// bodies back to their transforms, then delivers contacts and trigger entries to the objects'
/// components.
class PhysicsScene : public System {
 public:
  /// The physics scene of the current runtime, added on first use.
  static PhysicsScene& Get();
  static PhysicsScene* Find() { return Runtime::FindSystem<PhysicsScene>(); }
  /// The scene whose world holds the rigidbody's body, or null while it has none.
  static PhysicsScene* Of(const Rigidbody& rigidbody);

  PhysicsScene() = default;
  /// Rigidbodies that outlive the scene forget it: they keep their own values from then on.
  ~PhysicsScene() override;
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  Physics::World& World() { return world_; }
  const Physics::World& World() const { return world_; }

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  /// The collider's settings, shape or material changed.
  void Refresh(Collider& collider);
  /// The rigidbody's settings changed (or it appeared).
  void Refresh(Rigidbody& rigidbody);
  /// The body of a collider, or a null id when it has none.
  Physics::BodyId BodyOf(const Collider& collider) const;
  /// The body that carries `rigidbody`'s motion (its object's first collider's), or a null id.
  Physics::BodyId BodyOf(const Rigidbody& rigidbody) const;
  Collider* ColliderOf(uint64_t key) const;

  void FixedStep(double dt) override;
  /// Moves bodies whose objects game code has moved since the last step. Queries call it, so
  /// they always see the objects where they are now.
  void SyncTransforms() { SyncIn(); }

 private:
  struct Entry {
    uint64_t key = 0;  // the collider's instance id
    Ref<Collider> collider;
    SphereCollider* sphere = nullptr;  // the collider as its shape (same object), looked up once
    BoxCollider* box = nullptr;
    Physics::BodyId body;
    /// The rigidbody whose motion this body carries (its bodyKey_ names this entry), kept so that
    /// every step need not look it up among the object's components.
    Ref<Rigidbody> rigidbody;
    /// What SyncOut last wrote to the transform, from what (compared bit for bit).
    struct Written {
      glm::vec3 position;
      glm::quat rotation;
      glm::vec3 localPosition;
      glm::quat localRotation;
      bool hasParent;
      glm::vec3 parentPosition;
      glm::quat parentRotation;
      glm::vec3 parentScale;
      bool Same(const Written& o) const;
    };
    std::optional<Written> written;
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The body's pose when SyncOut last went through this entry; `outCurrent` until something
    /// SyncOut reads of the collider or rigidbody changes (Refresh).
    glm::dvec3 outPosition{0.0};
    glm::dquat outRotation{1.0, 0.0, 0.0, 0.0};
    bool outCurrent = false;
  };
  Physics::BodyDef DefFor(Collider& collider) const;
  void SyncIn();
  void SyncOut();
  /// The entries of the objects below `t` must be written in full at their next SyncOut.
  void ForgetWrittenBelow(const Transform& t);
  /// Keeps each dynamic body's pose before the step, for drawing between steps.
  void RecordStepStart();
  void Deliver();

  Physics::World world_;
  std::map<uint64_t, Entry> entries_;  // by collider instance id: a fixed order of work
  /// The entries in that order, for the loops of every step (a vector walks faster than the map).
  std::vector<Entry*> order_;
  uint64_t syncedChanges_ = ~uint64_t{0};  // Transform::ChangeCount() when the bodies last matched
  uint64_t outChanges_ = ~uint64_t{0};     // Transform::ChangeCount() at the end of the last SyncOut
};

}  // namespace Engine
