/*
 * Gathers component registration into one call that runs the registration function of the engine,
 * UI, pool, match, view, scene, platform, screen and server modules in a fixed sequence, keeping
 * no state of its own.
 */
#include "platform/GameComponents.h"

#include "engine/EngineComponents.h"
#include "engine/ui/UiComponents.h"
#include "framework/scenes/SceneComponents.h"
#include "framework/views/ViewComponents.h"
#include "match/MatchComponents.h"
#include "platform/PlatformComponents.h"
#include "pool/PoolComponents.h"
#include "screens/ScreenComponents.h"
#include "server/ServerComponents.h"

void RegisterGameComponents() {
  Engine::RegisterEngineComponents();
  Engine::RegisterUiComponents();
  BallPoolCore::Pool::RegisterPoolComponents();
  RegisterMatchComponents();
  RegisterViewComponents();
  RegisterSceneComponents();
  RegisterPlatformComponents();
  RegisterScreenComponents();
  RegisterServerComponents();
}
