#include "framework/scenes/SceneLoading.h"

#include "framework/scenes/SceneController.h"

void SceneLoading::Awake() {
  const std::string& next = SceneController::NextSceneName();
  asy = Engine::Host().LoadSceneAsync(next.empty() ? SceneController::Scene_Hall : next);
  asy->allowSceneActivation = false;
  StartRoutine(ActivateWhenReady());
}

Engine::Routine SceneLoading::ActivateWhenReady() {
  // A background load is ready at 0.9: only the switch itself is left. The routine is this
  // component's and ends with it. (With the operation as a by-value parameter GCC 12 released it
  // once too often: the sanitizer build caught the object freed under a holder.)
  co_await Engine::WaitUntil([this] { return asy->progress >= 0.9f; });
  asy->allowSceneActivation = true;
}
