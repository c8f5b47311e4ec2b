#include "framework/debugconsole/DebugConsolePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/debugconsole/DebugConsole.h"
#include "framework/util/Strings.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Vorel::DebugConsole {

namespace {

/// The label of a command id or a control's text: the string table's text under
/// "console.label.<id>" when it has one, else the id itself.
std::string Label(const std::string& id) {
  const std::string key = "console.label." + id;
  const std::string& text = Strings::Get(key);
  return text == key ? id : text;
}

Engine::Text* ChildText(Engine::GameObject& object, const char* path) {
  Engine::Transform* found = object.GetTransform().Find(path);
  return found ? found->GetGameObject().GetComponent<Engine::Text>() : nullptr;
}

void PlaceRow(Engine::GameObject& object, float top, float height) {
  auto* rect = object.GetComponent<Engine::RectTransform>();
  if (!rect) return;
  rect->SetAnchorMin({0.0f, 1.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  rect->SetPivot({0.5f, 1.0f});
  rect->SetAnchoredPosition({0.0f, -top});
  rect->SetSizeDelta({0.0f, height});
}

CommandMsa& Marker(Engine::GameObject& object) {
  if (auto* marker = object.GetComponent<CommandMsa>()) return *marker;
  return *object.AddComponent<CommandMsa>();
}

}  // namespace

// ----- The form -----

template <class C>
C* CommandMenu::Take(std::vector<Engine::Ref<C>>& spare, const std::string& path) {
  while (!spare.empty()) {
    C* control = spare.back().Get();
    spare.pop_back();
    if (control) return control;
  }
  Engine::GameObject* made = Engine::Instantiate(path, &GetTransform());
  C* control = made ? made->GetComponent<C>() : nullptr;
  if (!control) throw std::runtime_error("console: the template '" + path + "' is not the control it should be");
  Marker(*made);
  return control;
}

void CommandMenu::Place(Engine::GameObject& control, uint16_t id) {
  Marker(control).id = id;
  // Scripts press controls by kind and id ("Choice0", "Field3", "Button2", "Send1").
  const char* kind = control.GetComponent<Engine::Toggle>()      ? "Choice"
                     : control.GetComponent<Engine::InputField>() ? "Field"
                     : _sendButton && &control == _sendButton->GetGameObject() ? "Send"
                                                                   : "Button";
  control.SetName(kind + std::to_string(id));
  PlaceRow(control, static_cast<float>(id) * rowHeight, rowHeight - 6.0f);
  control.SetActive(true);
  maxId_ = std::max(maxId_, id);
}

void CommandMenu::SetLabel(Engine::GameObject& control, const std::string& text) {
  if (auto* label = ChildText(control, "Label")) label->text = Label(text);
}

void CommandMenu::Init(std::shared_ptr<Command> command) {
  _command = std::move(command);
  maxId_ = 0;
  const auto retire = [](auto& work, auto& spare) {
    for (auto& control : work) {
      if (!control) continue;
      control->GetGameObject()->SetName("Spare");
      spare.push_back(control);
    }
    work.clear();
  };
  retire(_workToggles, _offlineToggles);
  retire(_workInputs, _offlineInputs);
  retire(_workButtons, _offlineButtons);
  bool usesSend = false;
  if (_command) {
    for (const auto& arg : _command->args) {
      if (!arg) continue;
      switch (arg->argType) {
        case CommandArgType::Button: {
          Engine::Button* button = Take(_offlineButtons, this->button);
          button->onClick.RemoveAllListeners();
          button->onClick.AddListener([arg] { arg->CallBack(); });
          SetLabel(*button->GetGameObject(), arg->desplayMsa);
          Place(*button->GetGameObject(), arg->id);
          _workButtons.emplace_back(button);
          break;
        }
        case CommandArgType::SendButton: {
          if (!_sendButton) {
            Engine::GameObject* made = Engine::Instantiate(sendButton, &GetTransform());
            _sendButton = made ? made->GetComponent<Engine::Button>() : nullptr;
            if (!_sendButton) throw std::runtime_error("console: the template '" + sendButton + "' has no Button");
            Marker(*made);
          }
          Engine::Button* send = _sendButton.Get();
          send->onClick.RemoveAllListeners();
          Engine::Ref<CommandMenu> self(this);
          send->onClick.AddListener([self, arg] {
            const CommandMenu* menu = self.Get();
            if (!menu) return;
            try {
              arg->CallBack(menu->Collect());
            } catch (const std::exception& e) {
              DebugConsole::Ins().Error(e.what());
            }
          });
          SetLabel(*send->GetGameObject(), arg->desplayMsa);
          Place(*send->GetGameObject(), arg->id);
          usesSend = true;
          break;
        }
        case CommandArgType::Choice: {
          Engine::Toggle* toggle = Take(_offlineToggles, this->toggle);
          toggle->SetIsOnWithoutNotify(false);
          SetLabel(*toggle->GetGameObject(), arg->desplayMsa);
          Place(*toggle->GetGameObject(), arg->id);
          _workToggles.emplace_back(toggle);
          break;
        }
        case CommandArgType::InputField: {
          Engine::InputField* field = Take(_offlineInputs, this->input);
          field->SetTextWithoutNotify("");
          if (auto* placeholder = dynamic_cast<Engine::Text*>(field->placeholder.Get())) {
            placeholder->text = Label(arg->desplayMsa);
          }
          Place(*field->GetGameObject(), arg->id);
          _workInputs.emplace_back(field);
          break;
        }
      }
    }
  }
  const auto hide = [](auto& spare) {
    for (auto& control : spare) {
      if (control) control->GetGameObject()->SetActive(false);
    }
  };
  hide(_offlineToggles);
  hide(_offlineInputs);
  hide(_offlineButtons);
  if (!usesSend && _sendButton) _sendButton->GetGameObject()->SetActive(false);
}

CommandArgValues CommandMenu::Collect() const {
  CommandArgValues values;
  const auto add = [&values](Engine::GameObject& control, std::string value) {
    const uint16_t id = Marker(control).id;
    if (!values.emplace(id, std::move(value)).second) {
      throw std::invalid_argument("console: two controls of the form share the id " + std::to_string(id));
    }
  };
  for (const auto& toggle : _workToggles) {
    if (toggle) add(*toggle->GetGameObject(), toggle->IsOn() ? "True" : "False");
  }
  for (const auto& field : _workInputs) {
    if (field) add(*field->GetGameObject(), field->GetText());
  }
  return values;
}

float CommandMenu::Height() const { return static_cast<float>(maxId_ + 1) * rowHeight; }

// ----- The output -----

void DebugOutput::Update() {
  const DebugConsole& console = DebugConsole::Ins();
  if (console.Version() == shown_) return;
  shown_ = console.Version();
  Engine::Text* text = _content.Get();
  if (!text) return;
  std::string shown = console.Output();
  if (!shown.empty() && shown.front() == '\n') shown.erase(0, 1);
  // Only the last _lines lines.
  size_t lines = static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1;
  while (lines > _lines) {
    shown.erase(0, shown.find('\n') + 1);
    --lines;
  }
  text->text = std::move(shown);
}

// ----- The floating button -----

void DebugButton::Awake() {
  if (!root) {
    if (Engine::Transform* parent = GetTransform().Parent()) {
      if (Engine::Transform* beside = parent->Parent() ? parent->Parent()->Find("Root") : nullptr) {
        root = &beside->GetGameObject();
      }
    }
  }
  if (!DebugConsole::Enabled()) GetGameObject()->SetActive(false);
}

void DebugButton::OnPointerDown(Engine::PointerEventData& eventData) {
  moved = false;
  if (auto* rect = GetComponent<Engine::RectTransform>()) offset = rect->AnchoredPosition() - eventData.position;
}

void DebugButton::OnDrag(Engine::PointerEventData& eventData) {
  if (eventData.pointerDrag.Get() != GetGameObject()) return;
  moved = true;
  if (auto* rect = GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(eventData.position + offset);
}

void DebugButton::OnPointerClick(Engine::PointerEventData&) {
  if (moved) {
    moved = false;  // the release that ends a drag is no press
    return;
  }
  if (Engine::GameObject* panel = root.Get()) panel->SetActive(!panel->ActiveSelf());
}

// ----- The panel -----

DebugConsolePanel* DebugConsolePanel::Open(Engine::Transform& parent) {
  if (!DebugConsole::Enabled()) return nullptr;
  if (Engine::Transform* found = parent.Find("DebugConsole")) {
    if (auto* panel = found->GetGameObject().GetComponent<DebugConsolePanel>()) return panel;
  }
  Engine::GameObject* made = Engine::Instantiate("DebugConsole/DebugConsole", &parent);
  if (!made) return nullptr;
  made->SetName("DebugConsole");
  return made->GetComponent<DebugConsolePanel>();
}

void DebugConsolePanel::Awake() {
  for (const auto& [path, key] : {std::pair{"Root/Card/Title", "console.title"}, std::pair{"Root/Card/OutputTitle", "console.output"},
                                  std::pair{"Float/Button/Text", "console.button"}}) {
    if (auto* text = ChildText(*GetGameObject(), path)) text->text = Strings::Get(key);
  }
}

void DebugConsolePanel::Update() {
  if (DebugConsole::Ins().Commands().size() != registered_) RebuildList();
}

void DebugConsolePanel::RebuildList() {
  const auto& commands = DebugConsole::Ins().Commands();
  registered_ = commands.size();
  Engine::GameObject* content = _commandContent.Get();
  if (!content) return;
  size_t i = 0;
  for (const auto& [number, command] : commands) {
    if (i >= entries_.size() || !entries_[i]) {
      Engine::GameObject* made = Engine::Instantiate(commandTitleBtn, &content->GetTransform());
      auto* button = made ? made->GetComponent<Engine::Button>() : nullptr;
      if (!button) {
        Engine::Log().error("console: the entry template '{}' has no Button", commandTitleBtn);
        return;
      }
      Marker(*made);
      if (i < entries_.size()) {
        entries_[i] = button;
      } else {
        entries_.emplace_back(button);
      }
    }
    Engine::Button* entry = entries_[i].Get();
    Engine::GameObject& object = *entry->GetGameObject();
    object.SetName(command->title);  // scripts press an entry by its command's id
    Marker(object).id = static_cast<uint16_t>(number);
    if (auto* text = ChildText(object, "Text")) text->text = (command->args.empty() ? "-- " : "↘ ") + Label(command->title);
    entry->onClick.RemoveAllListeners();
    Engine::Ref<DebugConsolePanel> self(this);
    const int pressed = number;
    entry->onClick.AddListener([self, pressed] {
      if (auto* panel = self.Get()) panel->Dispatch(pressed);
    });
    object.SetActive(true);
    ++i;
  }
  for (; i < entries_.size(); ++i) {
    if (entries_[i]) entries_[i]->GetGameObject()->SetActive(false);
  }
  Layout();
}

std::vector<std::string> DebugConsolePanel::EntryLabels() const {
  std::vector<std::string> labels;
  for (const auto& entry : entries_) {
    if (!entry || !entry->GetGameObject()->ActiveSelf()) continue;
    if (auto* text = ChildText(*entry->GetGameObject(), "Text")) labels.push_back(text->text);
  }
  return labels;
}

void DebugConsolePanel::Dispatch(int number) {
  const auto& commands = DebugConsole::Ins().Commands();
  const auto found = commands.find(number);
  if (found == commands.end() || !found->second) return;
  const auto& command = found->second;
  if (command->args.empty()) {
    if (command->onClick) command->onClick();
    return;
  }
  CommandMenu* menu = _menu.Get();
  if (!menu) return;
  menu->Init(command);
  menu->GetGameObject()->SetActive(true);
  openNumber_ = number;
  Layout();
}

void DebugConsolePanel::Layout() {
  float top = 0.0f;
  CommandMenu* menu = _menu.Get();
  const bool formShown = menu && menu->GetGameObject()->ActiveSelf();
  for (const auto& entry : entries_) {
    if (!entry || !entry->GetGameObject()->ActiveSelf()) continue;
    Engine::GameObject& object = *entry->GetGameObject();
    PlaceRow(object, top, entryHeight - 4.0f);
    top += entryHeight;
    if (formShown && Marker(object).id == openNumber_) {
      // The form lies right below the entry that opened it.
      PlaceRow(*menu->GetGameObject(), top, menu->Height());
      top += menu->Height() + 6.0f;
    }
  }
}

void RegisterDebugConsoleComponents() {
  auto& registry = Engine::ComponentRegistry::Instance();
  registry.Register<CommandMsa>("CommandMsa").Value("id", [](CommandMsa& m, const nlohmann::json& v) { m.id = v.get<uint16_t>(); });
  registry.Register<CommandMenu>("CommandMenu")
      .Field("toggle", &CommandMenu::toggle)
      .Field("input", &CommandMenu::input)
      .Field("button", &CommandMenu::button)
      .Field("sendButton", &CommandMenu::sendButton)
      .Field("rowHeight", &CommandMenu::rowHeight);
  registry.Register<DebugOutput>("DebugOutput").Field("content", &DebugOutput::_content);
  registry.Register<DebugButton>("DebugButton").Field("root", &DebugButton::root);
  registry.Register<DebugConsolePanel>("DebugConsolePanel")
      .Field("commandContent", &DebugConsolePanel::_commandContent)
      .Field("commandTitleBtn", &DebugConsolePanel::commandTitleBtn)
      .Field("menu", &DebugConsolePanel::_menu)
      .Field("output", &DebugConsolePanel::_output)
      .Field("entryHeight", &DebugConsolePanel::entryHeight);
}

}  // namespace Vorel::DebugConsole
