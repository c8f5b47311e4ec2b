#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class Component;

struct ContactPoint {
  glm::vec3 point{0.0f};
  /// Points away from the other collider, toward this object.
  glm::vec3 normal{0.0f};
};

/// A contact between this object's collider and another one, delivered after the fixed step.
struct Collision {
  Ref<Component> collider;       ///< the other object's collider
  Ref<GameObject> gameObject;    ///< the other object
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};
};

/// Behaviour attached to a game object. The runtime calls the hooks in this order:
/// Awake (once, when the object is first active in a loaded scene), OnEnable, Start (once, before
/// the first fixed step or frame step after enabling), then per frame FixedUpdate (per fixed step),
/// OnCollisionEnter / OnTriggerEnter (after each physics step), Update, LateUpdate; OnDisable when
/// the component or its object stops being active; OnDestroy at the end of the frame it was
/// destroyed in. An exception escaping a hook is logged with the object's name and the frame goes on.
class Component : public Object {
 public:
  Component() = default;

  GameObject* GetGameObject() const { return owner_; }
  Transform& GetTransform() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in its hierarchy, in a loaded scene.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  /// Starts a routine that stops when this component is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  /// Which per-frame hooks this component implements; the frame loop calls only those. A
  /// component that overrides FixedUpdate, Update or LateUpdate keeps the default (all of them).
  enum Hook : uint32_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameHooks = 7 };
  virtual uint32_t FrameHooks() const { return kAllFrameHooks; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Component& /*otherCollider*/) {}

 private:
  friend class GameObject;
  friend class Runtime;

  GameObject* owner_ = nullptr;  // cleared by the owner when it lets go
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;    // OnEnable ran and OnDisable has not yet
  bool destroyQueued_ = false;
};

}  // namespace Engine
