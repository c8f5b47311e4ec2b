#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace Engine {
class Preferences;
}

namespace Cuehall {

/// Plays shots on the real table with the real rules: each input line is one shot in a fresh
/// headless game scene. See the README for the fields.
class ShotSimulator {
 public:
  /// `dataDir` holds the preferences the game reads (settings, player record) during a shot;
  /// `scratchData`: it is thrown away after the run, so its writes need not reach the disk.
  explicit ShotSimulator(std::filesystem::path dataDir, bool scratchData = false);

  /// One shot from one JSON object; a bad shot gives {"error": "..."}.
  nlohmann::ordered_json Play(const nlohmann::json& shot);
  /// The shot as the finder-first turn plays it: the shot finder aims before the line's own aim
  /// (what Play skips when the line aims); the answer is the same. For tests.
  nlohmann::ordered_json PlayWithFinder(const nlohmann::json& shot) {
    bool needsFinder = false;
    return Play(shot, false, needsFinder);
  }
  /// One input line (parsed here, so a line that is not JSON gets an error object too).
  nlohmann::ordered_json PlayLine(const std::string& line);
  /// The table: ball radius, surface, pockets, cue-ball start and the starting rack.
  nlohmann::ordered_json Describe();

  /// The answer to one input line as the output line to write (without its newline); `isError`
  /// tells whether it is an error object.
  std::string AnswerLine(const std::string& line, bool& isError);

  /// Reads lines from `in` until its end, writing one JSON line per input line to `out`.
  /// Blank lines are skipped. Returns the number of lines that got an error.
  int Run(std::istream& in, std::ostream& out);

  /// Wall-clock seconds the last played shot took from the strike to its judgement (the frames
  /// alone, without setting the scene up); for benchmarks.
  double LastShotWallSeconds() const { return lastShotWallSeconds_; }

 private:
  /// One try at a shot; `skipFinder`: the line's aim replaces the shot finder's. Sets
  /// `needsFinder` when the shot must be played again with the finder.
  nlohmann::ordered_json Play(const nlohmann::json& shot, bool skipFinder, bool& needsFinder);

  std::filesystem::path dataDir_;
  bool scratchData_ = false;
  std::shared_ptr<Engine::Preferences> preferences_;  // one connection for every line
  double lastShotWallSeconds_ = 0.0;
};

}  // namespace Cuehall
