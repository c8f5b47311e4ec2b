#pragma once

#include "engine/core/Component.h"
#include "match/BallType.h"

/// The scoreboard of the in-game view: it follows the shot results, moves the rack's stage on,
/// assigns the groups and draws one panel per player.
///
/// For now it carries only the stage and the local player's group, which the ball rules
/// (BallsManager) read, plus the setters that set-up code (the shot simulator, tests, a stored
/// room) uses to put a game in a given stage. The event handlers and the two panels join this
/// component when the in-game view is built; they change these same static fields.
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

 private:
  static inline BallSchedule curBallSchedule{};
  static inline BallType _userType{};
};
