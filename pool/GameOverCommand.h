#pragma once

#include <memory>

namespace Vorel::DebugConsole {
struct Command;
}

namespace BallPoolCore {

/// The debug console's "完成游戏" command: ends the game at once, won by the local player when
/// "自己获胜" is on, otherwise by the other player. One command for the whole process.
class GameOverCommand {
 public:
  /// Builds the command if it does not exist yet.
  static void Ensure();
  /// Adds it to the console unless the console holds it already.
  static void AddToConsole();
  static std::shared_ptr<Vorel::DebugConsole::Command> Get();
};

}  // namespace BallPoolCore
