#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

/// Holds the table still while a screen lies over it that the player has to close or answer:
/// the pause menu, a question, a message, the how-to-play card. Game time stops (time scale 0),
/// so no physics step runs and the computer's turn, the shot's judging and every timer of the
/// turn wait; those screens move on unscaled time. Everything goes on where it stopped.
class TablePause : public Engine::Component {
 public:
  /// The views (by object name under the UI root) that hold the table while open.
  std::vector<std::string> holdingViews = {"SuspendUI", "PopUpsOKNO", "PopUpsOK", "HowToPlayView"};

  void LateUpdate() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return kLateUpdate; }

  /// Whether one of `holdingViews` is open now.
  bool HoldingViewOpen() const;
  /// Whether this pause holds the game now.
  bool Holding() const { return holding_; }

 private:
  void Hold(bool hold);

  bool holding_ = false;
};
