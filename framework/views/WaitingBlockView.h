#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "framework/views/AbsContent.h"
#include "framework/views/UIView.h"

/// How the waiting blocker is shown: either panel at random, the small one or the big one.
class WaitingContent : public AbsContent {
 public:
  enum class Mode { random = 0, smail = 1, big = 2 };

  WaitingContent() = default;
  explicit WaitingContent(Mode m) : _m(m) {}

  Mode _m = Mode::random;
};

/// The full-screen blocker shown while the game waits for the server. Once shown it stays at
/// least 0.1 s, so a quick answer does not make it flicker.
class WaitingBlockView : public UIView {
 public:
  /// Seconds the blocker stays up at least.
  static constexpr double MIN_VISIBLE_SECONDS = 0.1;

  UIViewLayerModel Layer() const override { return UIViewLayerModel::WaitingToLoad; }
  uint32_t FrameHooks() const override { return 0; }

  /// Shows the blocker with the panel of the content's mode (a WaitingContent; anything else is
  /// refused with an std::invalid_argument). A hide still pending from before is dropped.
  void Display(ContentPtr content) override;
  /// Hides at once when it has been up longer than 0.1 s, otherwise 0.1 s from now.
  void Disable(ContentPtr content) override;

  Engine::GameObject* NowLoadPanel() const { return _nowLoadPanel.Get(); }
  bool HidePending() const { return static_cast<bool>(pendingHide_); }

  /// The panels at "Root/Load1to7" (small) and "Root/Load9to15" (big).
  Engine::Ref<Engine::GameObject> _load1To7;
  Engine::Ref<Engine::GameObject> _load9To15;
  Engine::Ref<Engine::GameObject> _nowLoadPanel;
  /// Game time of the last Display.
  double _displayTime = 0.0;

 protected:
  void StartUp() override;

 private:
  void ShowPanel(Engine::Ref<Engine::GameObject> panel);

  Engine::RoutineHandle pendingHide_;
};
