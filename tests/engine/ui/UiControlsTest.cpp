/*
 * Drives sliders, scroll views, toggles and input fields with simulated pointer and keyboard
 * input, then checks their values, visuals and notifications. Each test builds its controls under
 * the canvas, attaches listeners that record changes in a vector, and runs a frame before the
 * first input. Pointer positions are screen coordinates, and objects placed at the canvas centre
 * lie around (640, 360). The steps within a test build on each other, as the recorded lists and
 * the control states carry over.
 */
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Image;
using Engine::RectTransform;

class UiControlsTest : public UiTest::UiFixture {};

TEST_F(UiControlsTest, SliderFollowsTheDragAndClampsToItsRange) {
  // A 400-wide slider from x = 440 to 840; the fill area and the handle area cover it.
  GameObject* object = Add("Slider", canvasObject, {400, 40});
  object->AddComponent<Image>();
  auto* slider = object->AddComponent<Engine::Slider>();
  slider->minValue = 10;
  slider->maxValue = 20;
  GameObject* fillArea = Add("FillArea", object, {0, 0});
  fillArea->GetComponent<RectTransform>()->Stretch();
  GameObject* fill = Add("Fill", fillArea, {0, 0});
  fill->AddComponent<Image>();
  GameObject* handleArea = Add("HandleArea", object, {0, 0});
  handleArea->GetComponent<RectTransform>()->Stretch();
  GameObject* handle = Add("Handle", handleArea, {30, 30});
  handle->AddComponent<Image>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // Sets the starting value without calling the listener added above, so the recorded changes
  // begin with the first press.
  slider->SetValueWithoutNotify(10);
  Frame();

  // (540 - 440) / 400 = 0.25 of the track, and 10 + 0.25 × 10 = 12.5.
  Down({540, 360});  // a quarter along: jumps there
  EXPECT_FLOAT_EQ(slider->Value(), 12.5f);
  Move({740, 360});  // no threshold for sliders
  EXPECT_FLOAT_EQ(slider->Value(), 17.5f);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->AnchorMax().x, 0.75f);
  EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->AnchorMin().x, 0.75f);
  Move({1200, 360});  // far past the end
  EXPECT_FLOAT_EQ(slider->Value(), 20.0f);
  // Still to the right of the track's end at 840, so the value stays clamped at 20 and the
  // listener is not called again.
  Move({1100, 360});
  EXPECT_FLOAT_EQ(slider->Value(), 20.0f);
  Up({1100, 360});
  EXPECT_EQ(changes, (std::vector<float>{12.5f, 17.5f, 20.0f})) << "one notification per change";

  // Grabbing the handle off its centre keeps it under the finger.
  const float handleX = handle->GetComponent<RectTransform>()->ScreenRect().Center().x;  // 840
  // The press lands 10 left of the handle's centre and the value does not jump. That offset is
  // kept during the drag, so moving 100 left is a quarter of the track: 20 - 2.5 = 17.5.
  Down({handleX - 10, 360});
  EXPECT_FLOAT_EQ(slider->Value(), 20.0f);
  Move({handleX - 110, 360});
  EXPECT_FLOAT_EQ(slider->Value(), 17.5f);
  Up({handleX - 110, 360});

  slider->wholeNumbers = true;
  slider->SetValue(13.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 13.0f);
  slider->SetValue(-100);
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.0f);
}

class ScrollTest : public UiControlsTest {
 protected:
  /// A 300 x 200 view centred on the screen (y 260..460) over a 300 x 600 content whose top
  /// starts at the view's top, and a vertical scrollbar.
  void Build(Engine::ScrollRect::MovementType type) {
    GameObject* view = Add("View", canvasObject, {300, 200});
    view->AddComponent<Image>();
    scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = type;
    // Without inertia the content stays where the drag leaves it, so positions can be checked
    // exactly.
    scroll->inertia = false;
    GameObject* viewport = Add("Viewport", view, {0, 0});
    viewport->GetComponent<RectTransform>()->Stretch();
    // Anchor and pivot are both at the top centre, so an anchored y of 0 lines up the two top
    // edges and a positive y moves the content up, revealing what is below.
    content = Add("Content", viewport, {300, 600}, {0, 0}, {0.5f, 1.0f})->GetComponent<RectTransform>();
    content->SetPivot({0.5f, 1.0f});
    // The item centres run from -50 to -550 in steps of 100, which spreads the six over the 600
    // height.
    for (int i = 0; i < 6; ++i) Add("Item", content->GetGameObject(), {280, 90}, {0, -50.0f - 100.0f * i}, {0.5f, 1.0f});
    scroll->content = content;
    scroll->viewport = viewport->GetComponent<RectTransform>();
    GameObject* barObject = Add("Scrollbar", canvasObject, {20, 200}, {170, 0});
    bar = barObject->AddComponent<Engine::Scrollbar>();
    // With this direction a bar value of 1 means the top, the same as a vertical normalized
    // position of 1.
    bar->direction = Engine::UiDirection::BottomToTop;
    scroll->verticalScrollbar = bar;
    scroll->onValueChanged.AddListener([this](glm::vec2 p) { positions.push_back(p.y); });
    Frame();
  }
  Engine::ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Engine::Scrollbar* bar = nullptr;
  std::vector<float> positions;
};

TEST_F(ScrollTest, ClampedScrollingStopsAtTheContentEdges) {
  Build(Engine::ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "showing the top";
  EXPECT_NEAR(bar->Size(), 200.0f / 600.0f, 1e-5f);
  EXPECT_FLOAT_EQ(bar->Value(), 1.0f);

  Down({640, 300});
  Move({640, 320});
  Move({640, 450});  // the drag began at 320 (past the threshold): the content follows it up 130
  EXPECT_NEAR(content->AnchoredPosition().y, 130.0f, 1e-3f);
  // The content can travel 600 - 200 = 400, so 130 up from the top leaves 1 - 0.325 = 0.675.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 130.0f / 400.0f, 1e-4f);
  EXPECT_NEAR(bar->Value(), scroll->VerticalNormalizedPosition(), 1e-5f) << "the scrollbar follows at once";
  Move({640, 1200});  // far past the bottom of the content
  EXPECT_NEAR(content->AnchoredPosition().y, 400.0f, 1e-3f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
  Move({640, -2000});  // and far past its top
  EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 1e-3f);
  Up({640, -2000});
  EXPECT_FALSE(positions.empty());

  // Moving the scrollbar moves the content.
  bar->SetValue(0.5f);
  EXPECT_NEAR(content->AnchoredPosition().y, 200.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticScrollingStretchesPastTheEdgeAndSpringsBack) {
  Build(Engine::ScrollRect::MovementType::Elastic);
  Down({640, 300});
  // This first short move starts the drag; the pull is then measured from 310, not from the press
  // at 300.
  Move({640, 310});
  Move({640, 210});  // pulled down 100 past the top
  const float stretched = content->AnchoredPosition().y;
  EXPECT_LT(stretched, 0.0f);
  EXPECT_GT(stretched, -100.0f) << "the over-stretch shows less than the pull";
  EXPECT_GT(scroll->VerticalNormalizedPosition(), 1.0f);
  Up({640, 210});
  // One second of frames without a pointer held lets the spring settle. The tolerance allows for a
  // small remainder, as it comes to rest gradually.
  Frame(60);
  EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);
  EXPECT_NEAR(positions.back(), 1.0f, 1e-3f);
}

TEST_F(UiControlsTest, ToggleGroupKeepsOneToggleOn) {
  GameObject* groupObject = Add("Group", canvasObject, {600, 100});
  auto* group = groupObject->AddComponent<Engine::ToggleGroup>();
  std::vector<Engine::Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // Offsets of -200, 0 and 200 from the canvas centre put the toggles at screen x 440, 640 and
    // 840, where the clicks below land.
    GameObject* o = Add("T" + std::to_string(i), groupObject, {100, 100}, {-200.0f + 200.0f * i, 0});
    o->AddComponent<Image>();
    GameObject* check = Add("Check", o, {60, 60});
    auto* toggle = o->AddComponent<Engine::Toggle>();
    toggle->graphic = check->AddComponent<Image>();
    // The first toggle starts on and the others off, set before the listener is added, so nothing
    // is recorded during the set-up.
    toggle->SetIsOnWithoutNotify(i == 0);
    toggle->SetGroup(group);
    // Takes i by value, because the listener runs after the loop variable is gone; changes is
    // taken by reference and outlives the clicks.
    toggle->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(toggle);
  }
  Frame();
  auto states = [&] {
    std::string s;
    for (auto* t : toggles) s += t->IsOn() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(states(), "100");
  EXPECT_FLOAT_EQ(toggles[1]->graphic->RendererAlpha(), 0.0f);

  Click({640, 360});  // the middle one
  EXPECT_EQ(states(), "010");
  // The group switches the old toggle off before the new one reports on, and each of the two
  // notifies once.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_FLOAT_EQ(toggles[1]->graphic->RendererAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(toggles[0]->graphic->RendererAlpha(), 0.0f);

  Click({640, 360});  // clicking the one that is on leaves it on
  EXPECT_EQ(states(), "010");
  // Setting a toggle from code obeys the group as a click does: the middle one goes off.
  toggles[2]->SetIsOn(true);
  EXPECT_EQ(states(), "001");

  // From here the group may have no toggle on, so clicking the one that is on turns it off.
  group->allowSwitchOff = true;
  Click({840, 360});
  EXPECT_EQ(states(), "000");

  // Outside a group a toggle simply flips.
  toggles[0]->SetGroup(nullptr);
  Click({440, 360});
  // The third toggle is still in the group. Switching it on leaves the first one alone, since that
  // one no longer belongs to the group.
  Click({840, 360});
  EXPECT_EQ(states(), "101");
}

TEST_F(UiControlsTest, InputFieldTakesTypedTextWhileFocused) {
  GameObject* o = Add("Name", canvasObject, {300, 60});
  o->AddComponent<Image>();
  auto* field = o->AddComponent<Engine::InputField>();
  GameObject* textObject = Add("Text", o, {280, 50});
  auto* label = textObject->AddComponent<Engine::Text>();
  GameObject* placeholderObject = Add("Placeholder", o, {280, 50});
  auto* placeholder = placeholderObject->AddComponent<Engine::Text>();
  placeholder->text = "请输入名字";
  field->textComponent = label;
  field->placeholder = placeholder;
  // The limit counts characters, not bytes: the text ab中文 is four characters but eight bytes in
  // UTF-8.
  field->characterLimit = 6;
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  Frame();
  EXPECT_TRUE(placeholder->Enabled());

  Type("ignored");  // not focused yet
  Frame();
  EXPECT_EQ(field->GetText(), "");

  Click({640, 360});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(events->CurrentSelectedGameObject(), o);
  Type("ab");
  // A frame after each piece of typing makes it a separate change, which gives the recorded list
  // one entry per step.
  Frame();
  Type("中文");
  Frame();
  EXPECT_EQ(field->GetText(), "ab中文");
  EXPECT_EQ(label->text, "ab中文");
  EXPECT_FALSE(placeholder->Enabled());
  Key(Engine::Key::Backspace);
  Frame();
  EXPECT_EQ(field->GetText(), "ab中") << "backspace removes a whole character";
  // Three characters are already there, so xyz fills the limit of six and the exclamation mark is
  // left out. The line break does not end the edit, and the whole batch is reported as one change.
  Type("xyz\n!");  // the limit is six characters; control characters are dropped
  Frame();
  EXPECT_EQ(field->GetText(), "ab中xyz");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab中文", "ab中", "ab中xyz"}));

  Key(Engine::Key::Return);
  Frame();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"ab中xyz"}));

  Click({640, 360});
  // One backspace for each of the six characters. Focusing the field again kept its text, so they
  // are needed to empty it.
  for (int i = 0; i < 6; ++i) {
    Key(Engine::Key::Backspace);
    Frame();
  }
  EXPECT_EQ(field->GetText(), "");
  EXPECT_TRUE(placeholder->Enabled());
  Click({100, 100});  // a press elsewhere ends the edit
  EXPECT_FALSE(field->IsFocused());
  // Leaving the field reports the end of the edit even though the text is empty, in the same way
  // as Return did above.
  EXPECT_EQ(ends, (std::vector<std::string>{"ab中xyz", ""}));
}

}  // namespace
