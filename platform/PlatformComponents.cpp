/*
 * Makes the two application objects creatable by name from templates, with `startScene` as the
 * only field registered for them.
 */
#include "platform/PlatformComponents.h"

#include "engine/core/Template.h"
#include "platform/AppManager.h"
#include "platform/GameManager.h"

void RegisterPlatformComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<AppManager>("AppManager");
  registry.Register<GameManager>("GameManager").Field("startScene", &GameManager::startScene);
}
