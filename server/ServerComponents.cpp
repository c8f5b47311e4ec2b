/*
 * Adds both controllers to the template registry, each under a string that matches its class name.
 */
#include "server/ServerComponents.h"

#include "engine/core/Template.h"
#include "server/LocalServerController.h"
#include "server/ServerOpertionController.h"

void RegisterServerComponents() {
  Engine::ComponentRegistry::Instance().Register<LocalServerController>("LocalServerController");
  Engine::ComponentRegistry::Instance().Register<ServerOpertionController>("ServerOpertionController");
}
