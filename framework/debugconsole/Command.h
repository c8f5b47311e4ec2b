#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vorel::DebugConsole {

/// The kind of control one argument of a command puts in the console's form.
enum class CommandArgType : int32_t {
  Button = 0,      ///< runs its own handlers when clicked
  SendButton = 1,  ///< collects the form and hands the values to its handlers
  Choice = 2,      ///< an on/off toggle, "True" or "False"
  InputField = 3,  ///< a text field
};

/// "Button", "SendButton", "Choice", "InputField".
const char* ToString(CommandArgType type);

/// The values of a filled form: control id -> text ("True"/"False" for a toggle).
using CommandArgValues = std::map<uint16_t, std::string>;

class CommandArg;

/// Handlers of one control. Only a control of the matching kind takes handlers: adding one to
/// another kind throws std::logic_error "命令参数为: <kind>，注册事件失败。".
template <class... A>
class CommandArgEvent {
 public:
  using Handler = std::function<void(A...)>;

  CommandArgEvent& operator+=(Handler handler);
  /// Runs every handler in the order they were added.
  void Invoke(A... args) const {
    for (const auto& handler : handlers_) handler(args...);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  friend class CommandArg;
  CommandArgEvent(const CommandArg& owner, CommandArgType kind) : owner_(owner), kind_(kind) {}

  const CommandArg& owner_;
  CommandArgType kind_;
  std::vector<Handler> handlers_;
};

/// One control of a command's form.
class CommandArg {
 public:
  CommandArg(uint16_t id, std::string desplayMsa, CommandArgType argType);
  CommandArg(const CommandArg&) = delete;
  CommandArg& operator=(const CommandArg&) = delete;

  /// Key of the control's value and its place in the form.
  uint16_t id;
  /// The toggle's label or the text field's placeholder.
  std::string desplayMsa;
  CommandArgType argType;

  /// Handlers of a Button control.
  CommandArgEvent<> ButtonCallBack;
  /// Handlers of a SendButton control, given the collected form.
  CommandArgEvent<const CommandArgValues&> SendButtonCallBack;

  /// Runs the button handlers.
  void CallBack() const { ButtonCallBack.Invoke(); }
  /// Runs the send handlers with `args`.
  void CallBack(const CommandArgValues& args) const { SendButtonCallBack.Invoke(args); }
};

/// One console command: an immediate action (no arguments) or a small form.
struct Command {
  /// The text shown in the list.
  std::string title;
  /// Run when a command without arguments is chosen.
  std::function<void()> onClick;
  /// The form's controls in order; empty for an immediate command.
  std::vector<std::shared_ptr<CommandArg>> args;
};

template <class... A>
CommandArgEvent<A...>& CommandArgEvent<A...>::operator+=(Handler handler) {
  if (owner_.argType != kind_) {
    throw std::logic_error(std::string("命令参数为: ") + ToString(owner_.argType) + "，注册事件失败。");
  }
  handlers_.push_back(std::move(handler));
  return *this;
}

}  // namespace Vorel::DebugConsole
