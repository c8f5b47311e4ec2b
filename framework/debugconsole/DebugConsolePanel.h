#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/debugconsole/Command.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class InputField;
class Text;
class Toggle;
class Transform;
}  // namespace Engine

namespace Vorel::DebugConsole {

/// Marks a list entry or a form control with the id it stands for.
class CommandMsa : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }
  uint16_t id = 0;
};

/// The form of the chosen command: its toggles, text fields and buttons, each placed at its
/// argument's id (one row per id), toggles switched off and fields emptied whenever it is
/// filled. Controls are pooled and reused between forms.
class CommandMenu : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return 0; }

  /// Templates of the controls (each with a CommandMsa).
  std::string toggle = "DebugConsole/Toggle";
  std::string input = "DebugConsole/Input";
  std::string button = "DebugConsole/Button";
  std::string sendButton = "DebugConsole/SendButton";
  /// Height of one row of the form, in reference pixels.
  float rowHeight = 46.0f;

  /// Fills the form with `command`'s controls.
  void Init(std::shared_ptr<Command> command);
  /// The form's values: every toggle in use as "True"/"False", then every text field by id.
  /// Throws std::invalid_argument when two of them share an id.
  CommandArgValues Collect() const;
  /// Height the filled form takes.
  float Height() const;

  const std::shared_ptr<Command>& CurrentCommand() const { return _command; }
  const std::vector<Engine::Ref<Engine::Toggle>>& Toggles() const { return _workToggles; }
  const std::vector<Engine::Ref<Engine::InputField>>& Inputs() const { return _workInputs; }
  const std::vector<Engine::Ref<Engine::Button>>& Buttons() const { return _workButtons; }
  /// The send button, or null before any form had one.
  Engine::Button* SendButton() const { return _sendButton.Get(); }

 private:
  template <class C>
  C* Take(std::vector<Engine::Ref<C>>& spare, const std::string& path);
  void Place(Engine::GameObject& control, uint16_t id);
  static void SetLabel(Engine::GameObject& control, const std::string& text);

  std::vector<Engine::Ref<Engine::Toggle>> _workToggles, _offlineToggles;
  std::vector<Engine::Ref<Engine::InputField>> _workInputs, _offlineInputs;
  std::vector<Engine::Ref<Engine::Button>> _workButtons, _offlineButtons;
  Engine::Ref<Engine::Button> _sendButton;
  std::shared_ptr<Command> _command;
  uint16_t maxId_ = 0;
};

/// The output area: the console's text, the last lines; colour tags show as colours.
class DebugOutput : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  Engine::Ref<Engine::Text> _content;
  size_t _lines = 40;

  void Update() override;

 private:
  uint64_t shown_ = ~uint64_t{0};
};

/// The floating opener: a press and release toggles the console's panel ("Root" beside the
/// button's parent); a drag moves the button and does not toggle. Hidden unless the console is
/// enabled (debug builds, --debug).
class DebugButton : public Engine::Component,
                    public Engine::IPointerDownHandler,
                    public Engine::IDragHandler,
                    public Engine::IPointerClickHandler {
 public:
  uint32_t FrameHooks() const override { return 0; }

  Engine::Ref<Engine::GameObject> root;
  glm::vec2 offset{0.0f};
  bool moved = false;

  void Awake() override;
  void OnPointerDown(Engine::PointerEventData& eventData) override;
  void OnDrag(Engine::PointerEventData& eventData) override;
  void OnPointerClick(Engine::PointerEventData& eventData) override;
};

/// The console on screen: the list of commands (Help first), the form of the chosen one right
/// below its entry, and the output. It follows the console: new commands appear in the list
/// as they are registered.
class DebugConsolePanel : public Engine::Component {
 public:
  uint32_t FrameHooks() const override { return kUpdate; }

  /// The list container (title entries and the form).
  Engine::Ref<Engine::GameObject> _commandContent;
  /// Template of one title entry (a Button with a CommandMsa and a child "Text").
  std::string commandTitleBtn = "DebugConsole/CommandTitle";
  Engine::Ref<CommandMenu> _menu;
  Engine::Ref<DebugOutput> _output;
  float entryHeight = 44.0f;

  /// Puts the console under `parent` (the views' root) unless it is there already; null when
  /// the console is not enabled.
  static DebugConsolePanel* Open(Engine::Transform& parent);

  void Awake() override;
  void Update() override;
  /// The labels of the entries shown, in order.
  std::vector<std::string> EntryLabels() const;
  /// Presses the entry of registration number `number`: a command with a form opens its form
  /// below the entry, one without runs.
  void Dispatch(int number);

 private:
  void RebuildList();
  void Layout();

  std::vector<Engine::Ref<Engine::Button>> entries_;
  size_t registered_ = 0;
  int openNumber_ = -1;
};

/// Registers the console's component types for its templates.
void RegisterDebugConsoleComponents();

}  // namespace Vorel::DebugConsole
