#include "framework/scenes/SceneLoading.h"

#include "framework/scenes/SceneController.h"

void SceneLoading::Awake() {
  const std::string& next = SceneController::NextSceneName();
  asy = Engine::Host().LoadSceneAsync(next.empty() ? SceneController::Scene_Hall : next);
  asy->allowSceneActivation = false;
  StartRoutine(ActivateWhenReady(asy));
}

Engine::Routine SceneLoading::ActivateWhenReady(std::shared_ptr<Engine::AsyncOperation> operation) {
  // A background load is ready at 0.9: only the switch itself is left.
  co_await Engine::WaitUntil([operation] { return operation->progress >= 0.9f; });
  operation->allowSceneActivation = true;
}
