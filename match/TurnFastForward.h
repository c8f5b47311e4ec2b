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
/// The shots themselves play four times as fast, so the player still sees what went in; the
/// waits in between (the computer turning its cue and winding up, the balls creeping to rest)
/// hold nothing worth watching and pass far faster. Normal speed comes back as soon as the turn
/// passes, the game ends or a pause holds the table.
class TurnFastForward : public Engine::Component {
 public:
  /// Frames per shown frame while fast and a ball is still running.
  int speed = 4;
  /// Frames per shown frame while fast and nothing runs: the computer aims and winds up, or the
  /// balls settle. Such frames cost next to nothing (no ball moves, one of them is drawn).
  int waitSpeed = 64;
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
  /// Whether a ball of the table runs at a visible speed in a shot being played.
  static bool BallsRunning();

 private:
  void OnChangeMember(const Reg::AppEvent& evt);
  void OnGameOver(const Reg::AppEvent& evt);
  void SetFast(bool fast);
  void ShowNote(bool show);

  bool tapped_ = false;
  bool fast_ = false;
};
