#pragma once

#include "framework/events/AppEvent.h"
#include "framework/events/ScopedListener.h"
#include "pool/BallType.h"

#include <optional>

namespace Engine {
class Runtime;
}

namespace Cuehall {

/// Readies the services a game on the table needs when no start-up has run (the shot
/// simulator, a run that starts in the table scene): the ball groups, the player store, and
/// a match between the local player and the computer, on the given stage.
void PrepareTableGame(BallSchedule stage = BallSchedule::OpenBall, BallType localGroup = BallType::None);

/// Switches the game controller of the loaded table scene on: the game starts at the next frame.
/// Returns false when the scene has no controller.
bool StartTableGame();

/// A whole game against the computer without the start-up and the hall: prepares the match,
/// loads the table scene, puts the in-game HUD (shot controls and scoreboard) under "UIRoot",
/// tells the scoreboard who plays on a fresh rack, and starts the game. Throws when the scene
/// has no game controller.
/// With `inGameView` the HUD comes inside the room visit's in-game view (counters, pause button,
/// prop bar, foul tip), as a visit shows it.
void SetUpTableGame(Engine::Runtime& runtime, bool inGameView = false);

/// A run that starts on the table: one game against the computer after another, with the
/// application object (the back key's quit question) beside it. When a game ends the final rack
/// stays in view under a card naming the winner; its "Play again" sets up the next game, its
/// "Quit" ends the program.
class TableGameSession {
 public:
  explicit TableGameSession(Engine::Runtime& runtime);
  ~TableGameSession();

  /// The first game.
  void Start();
  /// Call between frames: sets up the next game once the player asked for it.
  void BetweenFrames();

 private:
  void OnGameOver(const Reg::AppEvent& evt);

  Engine::Runtime& runtime_;
  /// The player asked for the next game; it is set up between frames.
  bool nextGame_ = false;
  Reg::ScopedListener gameOver_;
};

}  // namespace Cuehall
