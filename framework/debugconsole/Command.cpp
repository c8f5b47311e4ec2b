/*
 * Gives the argument kinds their printable names and builds one form control with its two handler
 * lists.
 */
#include "framework/debugconsole/Command.h"

namespace Vorel::DebugConsole {

const char* ToString(CommandArgType type) {
  switch (type) {
    case CommandArgType::Button:
      return "Button";
    case CommandArgType::SendButton:
      return "SendButton";
    case CommandArgType::Choice:
      return "Choice";
    case CommandArgType::InputField:
      return "InputField";
  }
  return "Unknown";
}

// Both events keep a reference to this control, whose argType they check when a handler is added.
CommandArg::CommandArg(uint16_t id, std::string desplayMsa, CommandArgType argType)
    : id(id),
      desplayMsa(std::move(desplayMsa)),
      argType(argType),
      ButtonCallBack(*this, CommandArgType::Button),
      SendButtonCallBack(*this, CommandArgType::SendButton) {}

}  // namespace Vorel::DebugConsole
