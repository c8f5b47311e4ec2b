#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventInterfaces.h"

#include <vector>

namespace Engine::ExecuteEvents {

/// True when `object` has an active, enabled component implementing handler H.
template <class H>
bool HasHandler(const GameObject* object) {
  if (!object) return false;
  for (const auto& c : object->Components()) {
    if (c->IsActiveAndEnabled() && !c->IsDestroyed() && dynamic_cast<H*>(c.get())) return true;
  }
  return false;
}

/// The nearest object from `start` up through its ancestors that handles H, or nullptr.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->Parent()) {
    if (HasHandler<H>(o)) return o;
  }
  return nullptr;
}

/// Calls `method` on every active, enabled H component of `target`; true when there was one.
/// A handler that throws is logged with its object's name and the others still run.
template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*method)(D&), const char* what) {
  if (!target) return false;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->Components()) {
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c);
  }
  bool handled = false;
  for (const auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    handled = true;
    H* handler = dynamic_cast<H*>(c);
    Guarded(c->Name(), what, [&] { (handler->*method)(data); });
  }
  return handled;
}

/// Sends the event to the nearest handler from `start` upwards; returns the object it went to.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* start, D& data, void (H::*method)(D&), const char* what) {
  GameObject* target = GetEventHandler<H>(start);
  if (target) Execute<H>(target, data, method, what);
  return target;
}

}  // namespace Engine::ExecuteEvents
