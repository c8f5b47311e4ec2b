#pragma once

namespace BallPoolCore {

/// The debug console's "完成游戏" command: ends the game at once, won by the local player when
/// "自己获胜" is on, otherwise by the other player. One command for the whole process.
class GameOverCommand {
 public:
  /// Adds it to the console (building it on first use) unless the console holds it already.
  static void AddToConsole();
};

}  // namespace BallPoolCore
