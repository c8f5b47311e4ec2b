#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "screens/settings/SettingSwitches.h"

/// What the in-game settings are shown with (nothing).
class SettingContent : public AbsContent {};

/// The settings over a game (from the pause menu): music, sound, cue sensitivity, vibration and
/// the language.
/// Each switch is stored and applied at once; closing gives the table its input back.
class SettingViewUI : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::SettingUI; }
  uint32_t FrameHooks() const override { return 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;
  /// Hides the dialog and lets the players aim again.
  void Close();

  /// The dialog's body, scaled in and out.
  Engine::Ref<Engine::GameObject> panelBody;
  Engine::Ref<Engine::Toggle> _music;
  Engine::Ref<Engine::Toggle> _sound;
  Engine::Ref<Engine::Toggle> _sensitity;
  Engine::Ref<Engine::Toggle> _Shadow;
  /// The choice of language: one toggle per language, one of them on.
  Engine::Ref<Engine::Toggle> _english;
  Engine::Ref<Engine::Toggle> _chinese;
  Engine::Ref<Engine::Button> closeBtn;
  Engine::Ref<Engine::Button> doneBtn;
  bool isShow = false;

 protected:
  void StartUp() override;

 private:
  SettingToggles Toggles() const;
  void ScaleBody(float to);
  Engine::Tween bodyScale_;
};
