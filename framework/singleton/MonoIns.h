#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"

/// One shared component of a type, reached through `Ins()`: the registered one, else one found in
/// the loaded scenes (not woken early), else a new object named after the type.
template <class T>
class MonoIns : public Engine::Component {
 public:
  static T* Ins() {
    if (T* live = instance.Get()) return live;
    if (T* found = Engine::Runtime::Current().FindObjectOfType<T>()) {
      instance = found;
      return found;
    }
    Engine::GameObject* object = Engine::NewGameObject(Engine::SimpleTypeName<T>());
    T* created = object->AddComponent<T>();
    instance = created;
    return created;
  }
  static T* Instance() { return Ins(); }

 protected:
  MonoIns() = default;

 private:
  static inline Engine::Ref<T> instance;
};
