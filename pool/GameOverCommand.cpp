/*
 * Builds one debug console command whose button ends the running game through the controller's
 * GameOver, with the winner taken from an on/off choice and the player list. The command is
 * created once and kept for the process, so each call to AddToConsole offers the console the same
 * object.
 */
#include "pool/GameOverCommand.h"

#include "data/GameDataManager.h"
#include "framework/debugconsole/Command.h"
#include "framework/debugconsole/DebugConsole.h"
#include "pool/CoreBallPoolManager.h"

#include <memory>

namespace BallPoolCore {

namespace {
std::shared_ptr<Vorel::DebugConsole::Command> Build() {
  using Vorel::DebugConsole::CommandArg;
  using Vorel::DebugConsole::CommandArgType;
  auto command = std::make_shared<Vorel::DebugConsole::Command>();
  command->title = "完成游戏";
  auto selfWins = std::make_shared<CommandArg>(0, "自己获胜", CommandArgType::Choice);
  auto send = std::make_shared<CommandArg>(1, "完成", CommandArgType::SendButton);
  // The controller is looked up at each press because the command outlives any single game.
  send->SendButtonCallBack += [](const Vorel::DebugConsole::CommandArgValues& values) {
    auto* controller = CoreBallPoolManager::GetInstance();
    if (!controller) return;
    const auto choice = values.find(0);
    const bool self = choice != values.end() && choice->second == "True";
    const int local = GameDataManager::GetPlayerID();
    // The local id is also the fallback: with the choice off, players 7 and 9 and local id 7 give
    // 9, but player 7 alone still gives 7.
    int winner = local;
    if (!self) {
      for (const auto& player : controller->_players) {
        if (player && player->PlayerID != local) {
          winner = player->PlayerID;
          break;
        }
      }
    }
    controller->GameOver(winner);
  };
  command->args = {selfWins, send};
  return command;
}
}  // namespace

void GameOverCommand::AddToConsole() {
  static const std::shared_ptr<Vorel::DebugConsole::Command> command = Build();
  auto& console = Vorel::DebugConsole::DebugConsole::Ins();
  if (!console.ContainsCommand(command)) console.AddCommand(command);
}

}  // namespace BallPoolCore
