#include "framework/debugconsole/DebugConsole.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Vorel::DebugConsole {

DebugConsole& DebugConsole::Ins() {
  static DebugConsole console;
  return console;
}

namespace {
#ifdef NDEBUG
bool enabled = false;
#else
bool enabled = true;
#endif
}  // namespace

bool DebugConsole::Enabled() { return enabled; }
void DebugConsole::SetEnabled(bool on) { enabled = on; }

bool DebugConsole::AddCommand(std::shared_ptr<Command> command) {
  if (!command) throw std::invalid_argument("DebugConsole::AddCommand: the command is null");
  if (ContainsCommand(command)) {
    Engine::Log().warn("console: the command \"{}\" is registered already; not added again", command->title);
    return false;
  }
  ++version_;
  if (_commands.empty()) {
    auto help = std::make_shared<Command>();
    help->title = "Help";
    help->onClick = [this] { Print("help"); };
    _commands[_nextID++] = std::move(help);
  }
  _commands[_nextID++] = std::move(command);
  return true;
}

bool DebugConsole::ContainsCommand(const std::shared_ptr<Command>& command) const {
  return std::ranges::any_of(_commands, [&](const auto& entry) { return entry.second == command; });
}

bool DebugConsole::HasCommand(std::string_view title) const {
  return FindCommand(title) != nullptr;
}

std::shared_ptr<Command> DebugConsole::FindCommand(std::string_view title) const {
  for (const auto& [number, command] : _commands) {
    if (command->title == title) return command;
  }
  return nullptr;
}

std::vector<std::string> DebugConsole::Entries() const {
  std::vector<std::string> entries;
  for (const auto& [number, command] : _commands) {
    entries.push_back((command->args.empty() ? "-- " : "↘ ") + command->title);
  }
  return entries;
}

bool DebugConsole::Run(const Command& command, const CommandArgValues& values) {
  if (command.args.empty()) {
    if (!command.onClick) return false;
    command.onClick();
    return true;
  }
  // Collected as the form does: toggles first, then text fields.
  CommandArgValues form;
  const CommandArg* send = nullptr;
  for (const auto kind : {CommandArgType::Choice, CommandArgType::InputField}) {
    for (const auto& arg : command.args) {
      if (arg->argType != kind) continue;
      const auto given = values.find(arg->id);
      std::string value = given != values.end() ? given->second : (kind == CommandArgType::Choice ? "False" : "");
      // emplace keeps an existing entry and reports false, which exposes two inputs sharing an id.
      // Button ids do not enter the map, so a button may reuse the id of a toggle.
      if (!form.emplace(arg->id, std::move(value)).second) {
        throw std::invalid_argument("command \"" + command.title + "\": two controls share the id " +
                                    std::to_string(arg->id));
      }
    }
  }
  for (const auto& arg : command.args) {
    if (arg->argType == CommandArgType::SendButton && !send) send = arg.get();
  }
  // Runs before the send button check, so a wrong id throws even on a form that has no send
  // button.
  for (const auto& [id, value] : values) {
    if (!form.contains(id)) {
      throw std::invalid_argument("command \"" + command.title + "\" has no toggle or text field " +
                                  std::to_string(id));
    }
  }
  if (!send) return false;
  send->CallBack(form);
  return true;
}

bool DebugConsole::Run(std::string_view title, const CommandArgValues& values) {
  const auto command = FindCommand(title);
  // The local shared_ptr keeps the command alive while its handlers run.
  return command && Run(*command, values);
}

bool DebugConsole::Click(const Command& command, uint16_t argId) {
  for (const auto& arg : command.args) {
    if (arg->argType == CommandArgType::Button && arg->id == argId) {
      arg->CallBack();
      return true;
    }
  }
  return false;
}

void DebugConsole::Print(const std::string& content) {
  ++version_;
  _output += "\n-> " + content;
  if (static_cast<size_t>(std::ranges::count(_output, '\n')) + 1 > LINES) {
    _output.erase(0, _output.find('\n') + 1);
  }
  Engine::Log().debug("console: {}", content);
}

void DebugConsole::Warning(const std::string& content) {
  Print("<color=#faff00>" + content + "</color>");
}

void DebugConsole::Error(const std::string& content) {
  Print("<color=#fa0000>" + content + "</color>");
}

}  // namespace Vorel::DebugConsole
