#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "framework/events/AppEvent.h"

namespace Engine {
class GameObject;
}

/// Plays the computer's turn faster on request: a tap on the table (again: normal speed) or a
/// held Space. It runs more whole frames per shown frame (Runtime::SetFramesPerFrame), the same
/// frames with the same fixed steps, so the turn ends exactly as it would have at normal speed.
/// Normal speed comes back as soon as the turn passes, the game ends or a pause holds the table.
class TurnFastForward : public Engine::Component {
 public:
  /// Frames per shown frame while fast.
  int speed = 4;
  /// The note on screen during the computer's turn: how to speed it up, or that it is.
  Engine::Ref<Engine::GameObject> note;
  Engine::Ref<Engine::Text> noteText;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  uint32_t FrameHooks() const override { return kUpdate; }

  /// Whether the computer is taking a turn that could be sped up now.
  static bool ComputerTurn();
  bool Fast() const { return fast_; }

 private:
  void OnChangeMember(const Reg::AppEvent& evt);
  void OnGameOver(const Reg::AppEvent& evt);
  void SetFast(bool fast);
  void ShowNote(bool show);

  bool tapped_ = false;
  bool fast_ = false;
};
