#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

namespace Cuehall {

struct SelfPlayOptions {
  int games = 1;
  uint64_t seed = 1;
  bool headless = true;
  int maxShots = 300;  ///< a game still going after this many shots stops as hung
  bool scratchData = false;  ///< the data directory is thrown away afterwards: no durable writes
  int computerLevel = 4;     ///< the computer's level (1 beginner .. 4 the best)
  int humanLevel = 4;        ///< the automatic human's level, on the same scale
};

/// One game's result line.
struct SelfPlayResult {
  int game = 0;
  int winner = 0;  ///< player id; meaningless when hung
  int shots = 0;
  bool endedOnBlack = false;
  double simSeconds = 0.0;
  bool hung = false;

  nlohmann::ordered_json ToJson() const;
};

/// `cuehall selfplay`: the computer against the automatic human (his turns played by the shot
/// finder) under the base rules, one fresh game scene per game. The random sequence is seeded
/// once, so one seed gives the same games.
class SelfPlay {
 public:
  SelfPlay(std::filesystem::path dataDir, SelfPlayOptions options);

  /// Plays every game (in a window: until the player closes it), writing one JSON line each
  /// and then the summary line.
  std::vector<SelfPlayResult> Run(std::ostream& out);
  /// Plays game `index` in a fresh runtime.
  SelfPlayResult PlayGame(int index);
  /// The summary of `results`: games, wins by player id, shots per game, hung games.
  static nlohmann::ordered_json Summary(const std::vector<SelfPlayResult>& results, double wallSeconds);

 private:
  std::filesystem::path dataDir_;
  SelfPlayOptions options_;
  bool windowClosed_ = false;
};

/// The command: exit code 0 when no game hung.
int RunSelfPlay(const std::filesystem::path& dataDir, const SelfPlayOptions& options);

}  // namespace Cuehall
