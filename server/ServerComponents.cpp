/*
 * Ties the name "LocalServerController" to its class in the shared component registry.
 */
#include "server/ServerComponents.h"

#include "engine/core/Template.h"
#include "server/LocalServerController.h"

void RegisterServerComponents() {
  Engine::ComponentRegistry::Instance().Register<LocalServerController>("LocalServerController");
}
