#pragma once

#include "pool/ComputerLevel.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Engine {
class Runtime;
}

namespace Cuehall {

/// Plays an automation script against the running game: one JSON object per line, run in order,
/// each with an "op" (see the README). Between frames the app calls Step(); a wait keeps the
/// driver on its op for as many frames as it takes.
class ScriptDriver {
 public:
  /// Reads the script; throws std::runtime_error naming the file and line for a bad one.
  static ScriptDriver FromFile(const std::string& path);
  explicit ScriptDriver(std::deque<nlohmann::json> ops, std::string name = "script");

  /// Runs ops until one has to wait for later frames. Returns false when the run must end
  /// (a quit, the end of the script, or a failure: see Failed()).
  bool Step(Engine::Runtime& runtime);
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  /// True when some op of the script saves a picture, so a headless run must draw.
  bool TakesPictures() const;

  /// Saves a picture of the current frame; set by the app when it draws.
  std::function<bool(const std::string& path)> screenshot;

  /// The game's state as the dump op writes it.
  static nlohmann::ordered_json Dump(Engine::Runtime& runtime);

 private:
  struct Wait {
    double until = 0.0;          // game time, for "wait"
    double deadline = 0.0;       // real seconds of game time allowed, for the waits with a timeout
    bool active = false;
  };
  /// Runs one op; returns true when it is finished.
  bool Run(Engine::Runtime& runtime, const nlohmann::json& op);
  /// True when a shot is about to be fired without the script's help: the computer's turn, or
  /// the local player's while autoplay is on.
  bool ShotComing() const;
  /// A wait with a timeout: true once `ready`; fails naming what was `awaited` when the
  /// timeout has passed since the wait began.
  bool WaitUntil(bool ready, double now, double timeout, const std::string& awaited);
  void Fail(const std::string& message);

  std::deque<nlohmann::json> ops_;
  std::string name_;
  std::string failure_;
  bool quit_ = false;
  bool autoplay_ = false;
  Wait wait_;
  /// Shots fired and judged since the script started (kept on the heap: the bus holds its address).
  struct ShotCount;
  std::shared_ptr<ShotCount> shots_;
  int idleAfterJudged_ = 0;  ///< wait_idle is over once this many shots have been judged
  /// A room entry on its way (enter_room); shared with the server's completion.
  struct EntryState {
    bool settled = false;
    std::string outcome;
  };
  std::shared_ptr<EntryState> entry_;
  // A drag in progress: pointer moves spread over its duration.
  struct Drag {
    bool active = false;
    double start = 0.0;
    double seconds = 0.0;
    float fromX = 0, fromY = 0, toX = 0, toY = 0;
  } drag_;
};

/// Plays the local human's turns with the shot finder (the script's "autoplay" op), at a computer
/// level (the top one: the shot finder as it is).
void AutoplayLocalTurn(int level = BallPoolCore::Pool::ComputerLevel::kTop);
/// True when the local player could shoot now: his turn, the table at rest, his cue aiming and
/// nothing holding the input (a question, the pause menu).
bool LocalPlayerMayShoot();

/// The script's "shoot" op: when the local human may shoot, turns the cue the way the cue ball
/// travels furthest before it could touch another ball, and fires with `power`. False (nothing
/// done) while it is not his turn to shoot.
bool ShootLocalTurnClear(float power);

}  // namespace Cuehall
