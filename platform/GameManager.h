#pragma once

#include "engine/core/Signal.h"
#include "framework/singleton/SceneSingleton.h"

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
  /// loads "Hall".
  void Awake() override;
  /// At application end: sends the player record (SavePlayer) when the player has logged in.
  void OnDestroy() override;
  uint32_t FrameHooks() const override { return 0; }

  /// The reaction to a loaded scene, by its name (see the .cpp).
  void OnSceneLoaded(Engine::Scene& scene);

 private:
  void OnHallLoaded();
  void OnGameLoaded();
  void OnSettlementLoaded();

  Engine::Connection sceneLoaded_;
};
