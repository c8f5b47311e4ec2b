#pragma once

#include "framework/debugconsole/Command.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vorel::DebugConsole {

/// The testers' console: the registered commands and the output text. Commands are registered
/// once and never removed. The on-screen panel draws from here; without it, Run and Click do
/// what pressing the panel's controls does.
class DebugConsole {
 public:
  /// Most lines the output keeps.
  static constexpr size_t LINES = 40;

  /// The game's console, made on first use.
  static DebugConsole& Ins();

  /// Whether testers get the console on screen: in debug builds, and with --debug.
  static bool Enabled();
  /// Turns the on-screen console on or off for this run (--debug); a debug build has it on.
  static void SetEnabled(bool enabled);

  /// Registers `command` (the first registration also registers a "Help" command before it).
  /// A command already registered is refused with a log line (it would show twice); returns
  /// whether it was registered.
  bool AddCommand(std::shared_ptr<Command> command);
  /// True when this very command object is registered.
  bool ContainsCommand(const std::shared_ptr<Command>& command) const;
  /// True when a command with this title is registered.
  bool HasCommand(std::string_view title) const;
  /// The first registered command with this title, or null.
  std::shared_ptr<Command> FindCommand(std::string_view title) const;
  /// Registration number -> command, in registration order.
  const std::map<int, std::shared_ptr<Command>>& Commands() const { return _commands; }
  /// The list's labels in order: "↘ " + title for a command with a form, "-- " + title otherwise.
  std::vector<std::string> Entries() const;

  /// Chooses `command` and presses its send button with `values` filled in, as the panel does:
  /// every toggle is sent ("True"/"False", off unless given), every text field (empty unless
  /// given), and the SendButton handlers run with that map. A command without arguments runs
  /// its onClick instead. Returns false when there is nothing to run (no send button, no
  /// onClick). Throws std::invalid_argument for a value whose id is not a toggle or text field
  /// of the command, and for a form whose toggles and text fields share an id.
  bool Run(const Command& command, const CommandArgValues& values = {});
  /// As Run, for the first command registered under `title`; false when there is none.
  bool Run(std::string_view title, const CommandArgValues& values = {});
  /// Clicks the Button control `argId` of `command`; false when it has no such button.
  bool Click(const Command& command, uint16_t argId);

  /// Appends "-> " + `content` as a new line; the output keeps the last LINES lines.
  void Print(const std::string& content);
  /// Prints `content` in yellow.
  void Warning(const std::string& content);
  /// Prints `content` in red.
  void Error(const std::string& content);
  const std::string& Output() const { return _output; }
  /// Changes with every registration and every printed line, for the panel to redraw.
  uint64_t Version() const { return version_; }

 private:
  uint64_t version_ = 0;
  std::map<int, std::shared_ptr<Command>> _commands;
  uint16_t _nextID = 0;
  std::string _output;
};

}  // namespace Vorel::DebugConsole
