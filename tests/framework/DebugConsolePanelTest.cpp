/*
 * Runs the debug console panel in a live engine the way a user would: queued pointer events go in,
 * frames run, and the tests read back scene objects, texts and the values that reach command
 * handlers. Controls are looked up by path below the panel, so the tests depend on the object
 * names in its tree. Commands and output go in through DebugConsole::Ins(), and a frame runs
 * before the panel is checked for them.
 */
#include "framework/debugconsole/DebugConsolePanel.h"

#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "framework/debugconsole/DebugConsole.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Vorel::DebugConsole::Command;
using Vorel::DebugConsole::CommandArg;
using Vorel::DebugConsole::CommandArgType;
using Vorel::DebugConsole::CommandArgValues;
using Vorel::DebugConsole::DebugConsole;
using Vorel::DebugConsole::DebugConsolePanel;

/// The console on screen under the views' root, driven by real pointer input.
class DebugConsolePanelTest : public ::testing::Test {
 protected:
  // Component types are registered and the console is enabled before the panel is opened. A failed
  // ASSERT here makes gtest skip the test body, so tests can use the panel without a null check.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    DebugConsole::SetEnabled(true);
    panel = DebugConsolePanel::Open(UIManager::GetInstance()->GetUIRoot()->GetTransform());
    ASSERT_NE(panel, nullptr);
    Frames(2);
  }

  // The step handed to the runtime is a fixed 1/60 s, however long the frame really takes.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0 / 60.0);
  }
  // One event, then one frame: move, down and up of a click therefore arrive in separate frames.
  void Pointer(Engine::InputEvent::Kind kind, glm::vec2 at) {
    Engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    Engine::InputSystem::Get().Queue(e);
    Frames();
  }
  // The object must have a RectTransform. The result is in screen coordinates, the same ones the
  // input events use.
  static glm::vec2 Centre(GameObject* object) {
    return object->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
  }
  // The centre is read once, so press and release fall on the same point and cannot count as a
  // drag. A failed ASSERT leaves this helper but not the test that called it.
  void Click(GameObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->ActiveInHierarchy()) << object->Name();
    const glm::vec2 at = Centre(object);
    Pointer(Engine::InputEvent::Kind::PointerMove, at);
    Pointer(Engine::InputEvent::Kind::PointerDown, at);
    Pointer(Engine::InputEvent::Kind::PointerUp, at);
  }
  // Inactive objects are found too: Open asks for Root while it is still hidden.
  GameObject* Find(const std::string& path) const {
    Engine::Transform* found = panel->GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
  }
  GameObject* Form(const std::string& control) const { return Find("Root/Card/List/Content/Form/" + control); }
  // Entries are named by the command's raw title, not by the translated label they show.
  GameObject* Entry(const std::string& title) const { return Find("Root/Card/List/Content/" + title); }
  // The float button toggles the panel, so it is pressed just when Root is hidden; a press on an
  // open panel would close it.
  void Open() {
    if (!Find("Root")->ActiveSelf()) Click(Find("Float/Button"));
    ASSERT_TRUE(Find("Root")->ActiveSelf());
  }

  Engine::Runtime runtime;
  DebugConsolePanel* panel = nullptr;
};

TEST_F(DebugConsolePanelTest, FormsShowTheirControlsAtTheirIdsAndSendWhatIsSet) {
  std::vector<CommandArgValues> sent;
  auto finish = std::make_shared<Command>();
  finish->title = "完成游戏";
  finish->args = {std::make_shared<CommandArg>(0, "自己获胜", CommandArgType::Choice),
                  std::make_shared<CommandArg>(1, "完成", CommandArgType::SendButton)};
  finish->args[1]->SendButtonCallBack += [&sent](const CommandArgValues& values) { sent.push_back(values); };
  int cleared = 0;
  auto notes = std::make_shared<Command>();
  notes->title = "notes";
  notes->args = {std::make_shared<CommandArg>(0, "a", CommandArgType::InputField),
                 std::make_shared<CommandArg>(3, "清空", CommandArgType::Button),
                 std::make_shared<CommandArg>(2, "b", CommandArgType::InputField)};
  // args[1] is the button with id 3. The index is the position in the vector and says nothing
  // about the id, here given in the order 0, 3, 2.
  notes->args[1]->ButtonCallBack += [&cleared] { ++cleared; };
  DebugConsole::Ins().AddCommand(finish);
  DebugConsole::Ins().AddCommand(notes);
  Frames();
  Open();

  const std::vector<std::string> labels = panel->EntryLabels();
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels.front(), "-- Help") << "Help comes first, as an immediate command";
  EXPECT_NE(std::find(labels.begin(), labels.end(), "↘ Finish game"), labels.end()) << "ids read through the string table";
  EXPECT_NE(std::find(labels.begin(), labels.end(), "↘ notes"), labels.end()) << "an id without a text stays itself";

  // The toggle starts off; switched on it is sent as "True".
  Click(Entry("完成游戏"));
  ASSERT_NE(Form("Choice0"), nullptr);
  EXPECT_FALSE(Form("Choice0")->GetComponent<Engine::Toggle>()->IsOn());
  Click(Form("Choice0"));
  Click(Form("Send1"));
  ASSERT_EQ(sent.size(), 1u);
  // The send button itself, id 1, adds no value to what is sent.
  EXPECT_EQ(sent[0], (CommandArgValues{{0, "True"}}));

  // A form without a send button shows none; its controls sit at their ids, fields empty.
  Click(Entry("notes"));
  GameObject* send = Form("Send1");
  EXPECT_TRUE(send == nullptr || !send->ActiveSelf()) << "the previous form's send button is hidden";
  const float row = panel->_menu->rowHeight;
  for (const auto& [name, id] : {std::pair{"Field0", 0}, std::pair{"Field2", 2}, std::pair{"Button3", 3}}) {
    GameObject* control = Form(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_TRUE(control->ActiveSelf()) << name;
    // A control's row follows from its id, not from its position in args: id 2 sits at -2 rows and
    // id 3 at -3 rows, and row 1 stays empty because no control has that id.
    EXPECT_FLOAT_EQ(control->GetComponent<Engine::RectTransform>()->AnchoredPosition().y, -row * static_cast<float>(id)) << name;
  }
  EXPECT_EQ(Form("Field0")->GetComponent<Engine::InputField>()->GetText(), "");
  Click(Form("Button3"));
  EXPECT_EQ(cleared, 1);
  // The form lies right below its own entry.
  const float entryBottom = Entry("notes")->GetComponent<Engine::RectTransform>()->ScreenRect().min.y;
  const float formTop = panel->_menu->GetGameObject()->GetComponent<Engine::RectTransform>()->ScreenRect().max.y;
  // The expected gap reduces to 4 units whatever entryHeight is. Screen y grows upwards, so the
  // entry's bottom minus the form's top is positive.
  EXPECT_NEAR(entryBottom - formTop, panel->entryHeight - (panel->entryHeight - 4.0f), 0.5f);

  // Back to the first form: the reused toggle is off again, and it sends "False".
  Click(Entry("完成游戏"));
  EXPECT_FALSE(Form("Choice0")->GetComponent<Engine::Toggle>()->IsOn());
  Click(Form("Send1"));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], (CommandArgValues{{0, "False"}}));
}

// 45 messages and one error make 46 lines. The six oldest drop out, which leaves m7 to m45 and the
// error.
TEST_F(DebugConsolePanelTest, TheOutputShowsTheLastFortyLines) {
  Open();
  for (int i = 1; i <= 45; ++i) DebugConsole::Ins().Print(fmt::format("m{}", i));
  DebugConsole::Ins().Error("bad");
  Frames();
  const std::string& shown = Find("Root/Card/Output/Text")->GetComponent<Engine::Text>()->text;
  // Forty lines have 39 breaks between them, hence the added one.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n') + 1, 40);
  EXPECT_EQ(shown.substr(0, 6), "-> m7\n");
  EXPECT_TRUE(shown.ends_with("\n-> <color=#fa0000>bad</color>")) << shown;
}

TEST_F(DebugConsolePanelTest, ADragMovesTheButtonAndDoesNotToggleThePanel) {
  GameObject* button = Find("Float/Button");
  GameObject* root = Find("Root");
  ASSERT_FALSE(root->ActiveSelf());
  const glm::vec2 start = Centre(button);
  Pointer(Engine::InputEvent::Kind::PointerMove, start);
  Pointer(Engine::InputEvent::Kind::PointerDown, start);
  // The last step ends at (-160, 80), exactly where the release follows, so the release adds no
  // movement of its own.
  for (int step = 1; step <= 8; ++step) Pointer(Engine::InputEvent::Kind::PointerMove, start + glm::vec2(-20.0f * step, 10.0f * step));
  Pointer(Engine::InputEvent::Kind::PointerUp, start + glm::vec2(-160.0f, 80.0f));
  EXPECT_FALSE(root->ActiveSelf()) << "the release that ends a drag is no press";
  const glm::vec2 moved = Centre(button);
  EXPECT_NEAR(moved.x, start.x - 160.0f, 1.0f);
  EXPECT_NEAR(moved.y, start.y + 80.0f, 1.0f);

  // Click reads the button's centre again and so hits it at the place it was dragged to.
  Click(button);
  EXPECT_TRUE(root->ActiveSelf()) << "a press opens the panel";
  Click(button);
  EXPECT_FALSE(root->ActiveSelf()) << "and the next one closes it";
}

}  // namespace
