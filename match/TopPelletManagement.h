#pragma once

#include "engine/core/Component.h"
#include "framework/events/AppEvent.h"
#include "match/BallType.h"

/// The scoreboard of the in-game view: it follows the shot results, moves the rack's stage on,
/// assigns the groups and draws one panel per player.
///
/// For now it carries the stage and the local player's group, which the ball rules
/// (BallsManager) read, the setters that set-up code (the shot simulator, tests, a stored room)
/// uses to put a game in a given stage, and the two handlers that show the shot controls to a
/// human whose turn it is. The shot-result handlers and the two panels join it with the
/// scoreboard; they change these same static fields.
class TopPelletManagement : public Engine::Component {
 public:
  /// The stage; a stage never set reads as OpenBall (and is stored as such).
  static BallSchedule GetBallSchedule();
  /// The left (local) player's group.
  static BallType GetLeftType() { return _userType; }
  /// The right player's group: the other one.
  static BallType GetRightType();

  /// Set-up code only: during a game the scoreboard's own handlers move the stage.
  static void SetBallSchedule(BallSchedule schedule) { curBallSchedule = schedule; }
  /// Set-up code only: the left (local) player's group, SmallBall or BigBall.
  static void SetUserType(BallType type) { _userType = type; }

  /// A new scoreboard starts a rack at the break.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  uint32_t FrameHooks() const override { return 0; }

  /// The turn went to player `id`: the shot controls show for a human, hide for the computer.
  void ChangeMenmber(const Reg::AppEvent& evt);
  /// Player `id` just fired: a human's shot controls hide until his next turn.
  void BanHeadBoard(const Reg::AppEvent& evt);

 private:
  static inline BallSchedule curBallSchedule{};
  static inline BallType _userType{};
};
