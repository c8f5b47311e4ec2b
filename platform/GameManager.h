#pragma once

#include "engine/core/Signal.h"
#include "framework/singleton/SceneSingleton.h"

#include <string>

namespace Engine {
class Scene;
}

/// The bootstrap object of the first scene, kept across scene changes. It binds the game's
/// services, starts the game in the "Hall" scene, opens the right views whenever a scene has
/// loaded, and uploads the player record when the application ends.
///
/// It binds game services (the ball groups, the player store, the server operation), so it
/// lives with the game beside AppManager, not in the framework.
class GameManager : public SceneSingleton<GameManager> {
 public:
  /// Start-up: keeps this object across scene changes, listens for loaded scenes, binds
  /// IBallController, IGameDataOperator and IServerOperation, readies the task system, and
  /// loads `startScene`.
  void Awake() override;
  /// At application end: sends the player record (SavePlayer) when the player has logged in.
  void OnDestroy() override;
  uint32_t FrameHooks() const override { return 0; }

  /// The reaction to a loaded scene, by its name (see the .cpp).
  void OnSceneLoaded(Engine::Scene& scene);

  /// The scene the start-up loads: "Hall" in the first scene. Empty keeps the scene this object
  /// came with (a scene of its own that starts on another screen, such as the second room
  /// panel's, still needs the services and the scene reactions).
  std::string startScene = "Hall";

 private:
  void OnHallLoaded();
  void OnGameLoaded();
  void OnSettlementLoaded();

  Engine::Connection sceneLoaded_;
};
