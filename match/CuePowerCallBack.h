#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Animation.h"
#include "engine/ui/ScrollRect.h"
#include "framework/events/AppEvent.h"

#include <string>

/// Shows the power slider when a human is to shoot (CUE_ENTER) and hides it otherwise (CUE_EXIT).
class CuePowerCallBack : public Engine::Component {
 public:
  std::string displayAnimName = "Display";
  std::string disableAnimName = "Disable";
  bool isPlay = true;  ///< true while the slider is hidden

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnCueEnter(const Reg::AppEvent& evt);
  void OnCueExit(const Reg::AppEvent& evt);

 private:
  Engine::Ref<Engine::Animation> curAni;
  Engine::Ref<Engine::ScrollRect> scrollRect_;
};
