#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"
#include "screens/settings/SettingSwitches.h"

/// What the hall's settings are shown with (nothing).
class SettingLocalContent : public AbsContent {};

/// The settings in the hall (from the profile and the hall's header): the same switches and
/// choice of language as in a game, read from the store each time the dialog opens.
class SettingLocalViewUI : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::SettingUI; }
  uint32_t FrameHooks() const override { return 0; }

  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;
  void Close();

  Engine::Ref<Engine::GameObject> _root;
  Engine::Ref<Engine::Button> _closeBtn;
  Engine::Ref<Engine::Button> _doneBtn;
  Engine::Ref<Engine::Toggle> _musicToggle;
  Engine::Ref<Engine::Toggle> _soundToggle;
  Engine::Ref<Engine::Toggle> _cueSensitivity;
  Engine::Ref<Engine::Toggle> _shadowToggle;
  Engine::Ref<Engine::Toggle> _englishToggle;
  Engine::Ref<Engine::Toggle> _chineseToggle;

 protected:
  void StartUp() override;

 private:
  SettingToggles Toggles() const;
  void ScaleRoot(float to);
  Engine::Tween rootScale_;
};
