#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/views/AbsContent.h"
#include "framework/views/FadeInOutUIView.h"

struct SuspendUIContent : AbsContent {};

/// The pause menu over the table: continue, or leave the room (which uploads it first).
class SuspendUI : public FadeInOutUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::SuspendUI; }
  uint32_t FrameHooks() const override { return 0; }

  /// The menu's card, scaled in and out.
  Engine::Ref<Engine::GameObject> panelBody;
  /// Leaves the room; disabled after one press.
  Engine::Ref<Engine::Button> ExitBtn;
  Engine::Ref<Engine::Button> closeBtn;
  Engine::Ref<Engine::Button> continueBtn;
  /// Optional: the settings screen, when the layout offers it.
  Engine::Ref<Engine::Button> settingBtn;

  void OnEnable() override;
  void Display(ContentPtr content) override;
  void Disable(ContentPtr content) override;

  void AddCloseBtn();
  void AddContinueListener();
  void AddSettingListener();
  void AddExitGameListener();

 protected:
  void StartUp() override;

 private:
  void ScalePanel(float to);

  Engine::Tween panelScale_;
};
