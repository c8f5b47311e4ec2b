#pragma once

#include "engine/core/Signal.h"

#include <any>
#include <functional>
#include <string>

namespace Engine {
class Scene;
}

/// Switches scenes and hands one value to the code that reacts to the new scene.
class SceneController {
 public:
  static constexpr const char* Scene_Hall = "Hall";
  static constexpr const char* Scene_Game = "Game";
  static constexpr const char* Scene_Settlement = "Settlement";
  static constexpr const char* Scene_Loading = "Loading";

  enum class SwitchType {
    None = 0,   ///< load the scene directly
    Scene = 1,  ///< go through the loading scene
  };

  /// The value handed to the reaction to the next loaded scene: a room record
  /// (std::shared_ptr<RoomModel>), a game result (std::shared_ptr<SingleGameDataModel>), a
  /// bool, or nothing. Kept until the next LoadTo.
  static inline std::any Message;

  /// The scene the loading scene goes on to; empty until a LoadTo with SwitchType::Scene.
  static const std::string& NextSceneName() { return _nextSceneName; }

  /// Sets Message to `msa` (always, first); then None loads scene `name` at the end of this
  /// frame, replacing the current one, and Scene stores `name` as NextSceneName and loads
  /// "Loading" instead. Throws std::runtime_error naming the file when the scene to load does
  /// not exist.
  static void LoadTo(const std::string& name, SwitchType t = SwitchType::None, std::any msa = {});

  /// True when the active scene is named `sceneName`.
  static bool IsScene(const std::string& sceneName);

  /// Handlers of the engine's scene-loaded notification; the connection keeps the handler
  /// subscribed while it lives.
  [[nodiscard]] static Engine::Connection OnSceneLoaded(std::function<void(Engine::Scene&)> handler);

 private:
  static inline std::string _nextSceneName;
};
