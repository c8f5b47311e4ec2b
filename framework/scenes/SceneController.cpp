/*
 * Hands scene switches to the engine host, leaving the message and next scene name in static
 * fields for later readers.
 */
#include "framework/scenes/SceneController.h"

#include "engine/core/Runtime.h"

void SceneController::LoadTo(const std::string& name, SwitchType t, std::any msa) {
  Message = std::move(msa);
  if (t == SwitchType::Scene) {
    // Stored before the loading scene is requested, because SceneLoading::Awake reads it.
    _nextSceneName = name;
    Engine::Host().LoadScene(Scene_Loading);
  } else {
    Engine::Host().LoadScene(name);
  }
}

bool SceneController::IsScene(const std::string& sceneName) {
  Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull();
  // Without a runtime the answer is false.
  return runtime && runtime->ActiveScene().Name() == sceneName;
}

Engine::Connection SceneController::OnSceneLoaded(std::function<void(Engine::Scene&)> handler) {
  return Engine::Host().SceneLoaded().Connect(std::move(handler));
}
