#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/views/AbsContent.h"
#include "framework/views/AnimUIView.h"

struct GameMainUIContent : AbsContent {};

/// The older in-game view; what is left of it is the pause button, which lives in the in-game
/// view's layout and opens the pause menu.
class GameMainUIView : public AnimUIView {
 public:
  UIViewLayerModel Layer() const override { return UIViewLayerModel::GameMainUI; }
  uint32_t FrameHooks() const override { return 0; }

  /// The pause button (the object's own button when the layout names none).
  Engine::Ref<Engine::Button> pauseButton;

  /// Opens the pause menu over the table and stops touch input on the table.
  void AddMeauListener();

  void OnDestroy() override;

 protected:
  void StartUp() override;
};
