#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/events/AppEvent.h"

namespace Engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace Engine

class WhiteHitPointUIHandleMono;

/// The HUD's spin chooser: a small cue-ball button that opens the spin panel, a close button
/// that commits the spin (the spin control commits when its panel closes), and a dot on the
/// small button that shows the spin chosen. After every shot the spin goes back to the centre.
class SpinPanelSwitch : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> openButton;
  Engine::Ref<Engine::Button> closeButton;
  Engine::Ref<Engine::GameObject> panel;
  Engine::Ref<WhiteHitPointUIHandleMono> control;
  /// The dot on the small button; it moves over `indicatorRadius` pixels for a spin of length 1.
  Engine::Ref<Engine::RectTransform> indicator;
  float indicatorRadius = 0.0f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return 0; }

  void Open();
  void Close();

 private:
  void ShowSpin(const Reg::AppEvent& evt);
  void ResetSpin(const Reg::AppEvent& evt);
};
