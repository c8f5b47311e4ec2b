#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"

/// One shared component of a type in the loaded scenes (the game controller, the table, ...).
///
/// The start-up step is Awake(): the engine calls it when the component is created, and
/// GetInstance() calls it early when it finds a component that has not woken yet. Derived classes
/// override Awake() in this pattern, so that an early wake-up is not repeated:
///
///     void Awake() override {
///       if (IsAwake()) return;
///       SceneSingleton::Awake();
///       ... own set-up ...
///     }
template <class T>
class SceneSingleton : public Engine::Component {
 public:
  /// The registered component, else one found in the loaded scenes (woken now), else a new
  /// object named after the type carrying a new component.
  static T* GetInstance() {
    if (T* live = instance.Get()) return live;
    T* found = Engine::Runtime::Current().FindObjectOfType<T>();
    instance = found;
    if (found) {
      found->Awake();
      found->SetIsAwake(true);
      return found;
    }
    Engine::GameObject* object = Engine::NewGameObject(Engine::SimpleTypeName<T>());
    T* created = object->AddComponent<T>();  // its Awake registers it
    instance = created;
    return created;
  }

  /// The registered component if it is alive; never searches or creates.
  static T* FindLive() { return instance.Get(); }

  bool IsAwake() const { return isAwake_; }
  void SetIsAwake(bool awake) { isAwake_ = awake; }

  /// Base start-up step: register this component as the instance.
  void Awake() override { instance = static_cast<T*>(this); }

 protected:
  SceneSingleton() = default;

 private:
  // A destroyed component reads as empty through the weak handle, so the slot needs no clearing.
  static inline Engine::Ref<T> instance;
  bool isAwake_ = false;
};
