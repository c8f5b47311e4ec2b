/*
 * Tests the console's logic without any panel: registering commands, running them with form
 * values, which handlers a control accepts, and how the output is trimmed. The tests build their
 * own console on the stack, so no entries or output pass from one to the next. Form commands
 * append what they send to a vector owned by the test, which is how the tests see whether a
 * handler ran.
 */
#include "framework/debugconsole/DebugConsole.h"

#include "support/TestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vorel::DebugConsole::Command;
using Vorel::DebugConsole::CommandArg;
using Vorel::DebugConsole::CommandArgType;
using Vorel::DebugConsole::CommandArgValues;
using Vorel::DebugConsole::DebugConsole;

/// A form like the finish-game command: a toggle, a text field and a send button.
std::shared_ptr<Command> FormCommand(std::vector<CommandArgValues>& sent) {
  // The handler keeps a reference to `sent`, so the caller's vector must live at least as long as
  // the command is run.
  auto command = std::make_shared<Command>();
  command->title = "完成游戏";
  command->args = {std::make_shared<CommandArg>(0, "自己获胜", CommandArgType::Choice),
                   std::make_shared<CommandArg>(2, "备注", CommandArgType::InputField),
                   std::make_shared<CommandArg>(1, "完成", CommandArgType::SendButton)};
  // args[2] is the send button, although its id is 1.
  command->args[2]->SendButtonCallBack += [&sent](const CommandArgValues& values) { sent.push_back(values); };
  return command;
}

TEST(DebugConsole, TheFirstCommandComesAfterHelp) {
  DebugConsole console;
  std::vector<CommandArgValues> sent;
  const auto command = FormCommand(sent);
  console.AddCommand(command);
  EXPECT_EQ(console.Entries(), (std::vector<std::string>{"-- Help", "↘ 完成游戏"}));
  EXPECT_TRUE(console.ContainsCommand(command));
  EXPECT_FALSE(console.ContainsCommand(FormCommand(sent))) << "registration is by object, not by title";
  EXPECT_TRUE(console.HasCommand("完成游戏"));
  EXPECT_TRUE(console.Run("Help"));
  // With a single line printed the text still begins with a break; once old lines have been
  // dropped it begins with "-> " instead.
  EXPECT_EQ(console.Output(), "\n-> help");
}

TEST(DebugConsole, ACommandRegisteredTwiceIsRefused) {
  TestSupport::LogCapture log;
  DebugConsole console;
  std::vector<CommandArgValues> sent;
  const auto command = FormCommand(sent);
  EXPECT_TRUE(console.AddCommand(command));
  EXPECT_FALSE(console.AddCommand(command));
  EXPECT_EQ(console.Entries(), (std::vector<std::string>{"-- Help", "↘ 完成游戏"}));
  EXPECT_TRUE(log.Contains("registered already"));
}

TEST(DebugConsole, RunSendsTheWholeFormAsThePanelCollectsIt) {
  DebugConsole console;
  std::vector<CommandArgValues> sent;
  const auto command = FormCommand(sent);
  console.AddCommand(command);

  EXPECT_TRUE(console.Run(*command, {{0, "True"}}));
  // Run by title takes no values, so the form goes out with its defaults: "False" for the toggle
  // and an empty text.
  EXPECT_TRUE(console.Run("完成游戏"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (CommandArgValues{{0, "True"}, {2, ""}}));
  EXPECT_EQ(sent[1], (CommandArgValues{{0, "False"}, {2, ""}})) << "toggles start switched off";

  EXPECT_THROW(console.Run(*command, {{1, "x"}}), std::invalid_argument) << "1 is the send button";
  EXPECT_THROW(console.Run(*command, {{7, "x"}}), std::invalid_argument);
  // The command changes after it was registered, so the duplicate id has to be noticed when it is
  // run.
  command->args.push_back(std::make_shared<CommandArg>(0, "重复", CommandArgType::InputField));
  EXPECT_THROW(console.Run(*command), std::invalid_argument) << "a toggle and a text field share id 0";
  // Still two: all three refused runs threw before the handler was called.
  EXPECT_EQ(sent.size(), 2u);
}

TEST(DebugConsole, HandlersOnlyJoinControlsOfTheirKind) {
  CommandArg toggle(0, "自己获胜", CommandArgType::Choice);
  try {
    // A plain try block rather than EXPECT_THROW, because the message is checked as well.
    toggle.SendButtonCallBack += [](const CommandArgValues&) {};
    FAIL() << "a toggle has no send handlers";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "命令参数为: Choice，注册事件失败。");
  }
  auto button = std::make_shared<CommandArg>(3, "清空", CommandArgType::Button);
  EXPECT_THROW(
      button->SendButtonCallBack += [](const CommandArgValues&) {}, std::logic_error);
  int clicks = 0;
  button->ButtonCallBack += [&clicks] { ++clicks; };
  // This command is not added to the console; Click and Run work on the object they are given.
  Command command{"按钮", {}, {button}};
  DebugConsole console;
  EXPECT_TRUE(console.Click(command, 3));
  EXPECT_FALSE(console.Run(command)) << "no send button, nothing to send";
  EXPECT_EQ(clicks, 1);
}

TEST(DebugConsole, TheOutputKeepsTheLastFortyLines) {
  DebugConsole console;
  for (int i = 1; i <= 41; ++i) console.Print(fmt::format("m{}", i));
  // A reference to the console's own text, so it also shows the warning printed further down.
  const std::string& out = console.Output();
  // 41 messages are one too many: m1 drops out, and m2 to m41 are 40 lines with 39 breaks.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 39);
  EXPECT_EQ(out.substr(0, 6), "-> m2\n");
  EXPECT_EQ(out.substr(out.size() - 6), "-> m41");
  console.Warning("w");
  const std::string warning = "\n-> <color=#faff00>w</color>";
  EXPECT_EQ(out.substr(out.size() - warning.size()), warning);
}

}  // namespace
