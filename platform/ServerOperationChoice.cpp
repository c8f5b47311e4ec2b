/*
 * Resolves the server operation in two steps: a search of the running objects, then creation by
 * registered name on a holder object. Both paths end in AsOperation, which turns the component
 * into a shared interface pointer.
 */
#include "platform/ServerOperationChoice.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace {

constexpr const char* kHolderName = "ServerOperation";
constexpr const char* kOfflineServer = "LocalServerController";

/// The component as the interface it implements, sharing its ownership.
std::shared_ptr<IServerOperation> AsOperation(Engine::Component& component) {
  auto* operation = dynamic_cast<IServerOperation*>(&component);
  if (!operation) return nullptr;
  // This shared_ptr points at the interface but shares the component's own reference count, so a
  // caller holding it keeps the whole component object alive. A second, separate count would
  // delete the object twice.
  return std::shared_ptr<IServerOperation>(component.shared_from_this(), operation);
}

}  // namespace

std::shared_ptr<IServerOperation> ChooseServerOperation() {
  Engine::Runtime& runtime = Engine::Host();
  if (auto* present = runtime.FindObjectOfType<IServerOperation>(true)) {
    return AsOperation(dynamic_cast<Engine::Component&>(*present));
  }
  Engine::GameObject* holder = runtime.Find(kHolderName);
  if (!holder) {
    Engine::Log().error("no server operation: the scene has no '{}' object", kHolderName);
    return nullptr;
  }
  // Made by name, as a scene template would name it.
  auto component = Engine::ComponentRegistry::Instance().Create(kOfflineServer);
  if (!component) {
    Engine::Log().error("no server operation: '{}' is not part of this build", kOfflineServer);
    return nullptr;
  }
  return AsOperation(*holder->AddComponent(std::move(component)));
}
