/*
 * Registers SceneLoading under its own name in the engine's component registry.
 */
#include "framework/scenes/SceneComponents.h"

#include "engine/core/Template.h"
#include "framework/scenes/SceneLoading.h"

void RegisterSceneComponents() { Engine::ComponentRegistry::Instance().Register<SceneLoading>("SceneLoading"); }
