#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

#include <memory>

/// The object of the loading scene: when it wakes it loads SceneController::NextSceneName
/// ("Hall" when that is empty) in the background and lets it switch in once it is ready.
class SceneLoading : public Engine::Component {
 public:
  /// The background load, once started.
  std::shared_ptr<Engine::AsyncOperation> asy;

  void Awake() override;
  uint32_t FrameHooks() const override { return 0; }

 private:
  Engine::Routine ActivateWhenReady();
};
