/*
 * Binds the prop bar's children to buttons and count labels and keeps them in step with the
 * player's stored counts. Awake finds the children by path and wires each button to UseProp; a
 * successful use, OnEnable and the console command all end in Refresh, which reads the counts
 * afresh from GameDataManager. The pairing of id and prop kind (1 longer line, 2 automatic force,
 * 3 aiming) is written out in the command's field table, in Awake and in Refresh, so a change to
 * one must be made in all three. Awake has to run before OnEnable, because it makes the command
 * that OnEnable hands to the console.
 */
#include "match/MainUIBottomMono.h"

#include "data/GameDataManager.h"
#include "data/PlayerDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "framework/debugconsole/DebugConsole.h"
#include "match/props/GameProps.h"

#include <charconv>
#include <string>
#include <utility>

using Vorel::DebugConsole::Command;
using Vorel::DebugConsole::CommandArg;
using Vorel::DebugConsole::CommandArgType;
using Vorel::DebugConsole::CommandArgValues;
using Vorel::DebugConsole::DebugConsole;

std::shared_ptr<Command> MainUIBottomMono::command;
Engine::Ref<MainUIBottomMono> MainUIBottomMono::current;

namespace {

/// A whole number typed into the console, or 0.
int32_t WholeNumber(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "12" gives 12 and "-3" gives -3, but "12a" stops at the
  // letter and gives 0. Empty text, a leading space or plus sign, and a number too large for
  // int32_t also give 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

/// The testers' command: one field per prop, added to the player's counts on "完成".
std::shared_ptr<Command> MakeAddPropsCommand() {
  auto made = std::make_shared<Command>();
  made->title = "添加道具";
  // Field order and the props they add to: 3, 1, 2, 4, 5, 6.
  const std::pair<const char*, int32_t> fields[] = {{"辅助瞄准", 3}, {"辅助线加长", 1}, {"自动力度", 2},
                                                    {"续玩券", 4},   {"经验卡", 5},     {"移动白球", 6}};
  // The index given to each field is the key the button's callback looks its text up by, so both
  // loops must count alike.
  for (uint16_t i = 0; i < 6; ++i) {
    made->args.push_back(std::make_shared<CommandArg>(i, fields[i].first, CommandArgType::InputField));
  }
  auto send = std::make_shared<CommandArg>(7, "完成", CommandArgType::SendButton);
  // The table is captured by copy because it is local to this function, while the callback runs
  // long after it has returned.
  send->SendButtonCallBack += [fields](const CommandArgValues& values) {
    for (uint16_t i = 0; i < 6; ++i) {
      const auto found = values.find(i);
      const int32_t count = found == values.end() ? 0 : WholeNumber(found->second);
      // Zero stands for a missing field, unreadable text or a typed 0, and is skipped. A negative
      // count passes through: "-2" in the first field calls ChangePlayerProp(3, -2).
      if (count != 0) GameDataManager::ChangePlayerProp(fields[i].second, count);
    }
    GameDataManager::SavePlayerData();
    // The command outlives any single bar, so it asks for the current one at click time and does
    // without the redraw when there is none.
    if (MainUIBottomMono* bar = MainUIBottomMono::current.Get()) bar->Refresh();
    DebugConsole::Ins().Print("增加道具完成");
  };
  made->args.push_back(send);
  return made;
}

}  // namespace

void MainUIBottomMono::Awake() {
  Engine::Transform& self = GetTransform();
  // A missing child is logged and yields null, which wire and Show both accept, so an incomplete
  // template loses a button instead of stopping Awake.
  const auto image = [&self](const char* path) -> Engine::Image* {
    Engine::Transform* found = self.Find(path);
    if (!found) Engine::Log().warn("MainUIBottomMono: no '{}' in the prop bar", path);
    return found ? found->GetGameObject().GetComponent<Engine::Image>() : nullptr;
  };
  const auto text = [&self](const char* path) -> Engine::Text* {
    Engine::Transform* found = self.Find(path);
    return found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
  };
  _lineLength = image("lineLength");
  _lineLengthNumText = text("lineLength/nums/Text");
  _autoPower = image("autoPower");
  _autoPowerNumText = text("autoPower/nums/Text");
  _autoAim = image("autoAim");
  _autoAimNumText = text("autoAim/nums/Text");

  Engine::Ref<MainUIBottomMono> bar(this);
  // The listener holds a Ref and tests it on each click instead of capturing this. The use
  // functions capture nothing, which lets them pass as plain function pointers and get the bar as
  // their argument.
  const auto wire = [bar](Engine::Image* button, void (*use)(MainUIBottomMono&)) {
    Engine::Button* clickable = button ? button->GetGameObject()->GetComponent<Engine::Button>() : nullptr;
    if (!clickable) return;
    clickable->onClick.AddListener([bar, use] {
      if (MainUIBottomMono* b = bar.Get()) use(*b);
    });
  };
  wire(_lineLength.Get(), [](MainUIBottomMono& b) { b.UseProp<AuxiliaryLineLengtheningProp>(1); });
  wire(_autoPower.Get(), [](MainUIBottomMono& b) { b.UseProp<AutoForceProp>(2); });
  wire(_autoAim.Get(), [](MainUIBottomMono& b) { b.UseProp<AuxiliaryAimingProp>(3); });

  // Later bars reuse the first one's command, so the ContainsCommand test in OnEnable recognises
  // it and does not add it twice.
  if (!command) command = MakeAddPropsCommand();
  current = this;
}

void MainUIBottomMono::OnEnable() {
  // Free props are for testers only: debug builds, or a run with --debug.
  if (DebugConsole::Enabled() && !DebugConsole::Ins().ContainsCommand(command)) DebugConsole::Ins().AddCommand(command);
  Refresh();
}

template <class T>
void MainUIBottomMono::UseProp(int32_t id) {
  // A refusal (none held, not his turn, balls rolling, game over) changes nothing on screen.
  if (::UseProp<T>(id) == PropResult::Used) Refresh();
}

void MainUIBottomMono::Show(Engine::Image* button, Engine::Text* count, int32_t id) {
  const auto data = GameDataManager::GetPlayerData();
  int32_t held = 0;
  if (data) {
    if (auto found = data->props.find(id); found != data->props.end()) held = found->second;
  }
  if (button) {
    // The picture and tint depend only on held being above zero, while the label prints the number
    // itself. No player data or no entry for the id counts as 0.
    button->sprite = held > 0 ? hasProp : notProp;
    button->color = held > 0 ? hasPropColor : notPropColor;
  }
  if (count) count->text = std::to_string(held);
}

void MainUIBottomMono::Refresh() {
  Show(_lineLength.Get(), _lineLengthNumText.Get(), 1);
  Show(_autoPower.Get(), _autoPowerNumText.Get(), 2);
  Show(_autoAim.Get(), _autoAimNumText.Get(), 3);
}

// The template's body is in this source file, so these instantiations are what other sources can
// link against; a new prop kind used from outside needs its own line.
template void MainUIBottomMono::UseProp<AuxiliaryLineLengtheningProp>(int32_t);
template void MainUIBottomMono::UseProp<AutoForceProp>(int32_t);
template void MainUIBottomMono::UseProp<AuxiliaryAimingProp>(int32_t);
