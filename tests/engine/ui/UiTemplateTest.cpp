/*
 * Writes JSON templates into a temporary folder, loads them through the template system and checks
 * the objects that come out. SetUp registers the UI component types and points the global resource
 * root at that folder, and TearDown puts the old root back. One test builds a full popup and
 * operates its controls, one feeds in broken templates and reads the error text, and one follows a
 * text key through the installed lookup. The resource root, its cache and the text lookup are
 * static state that outlives a test, so a test that changes them has to undo it.
 */
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Engine::GameObject;

// The numbers expected in AViewTemplateBuildsWorkingControls are worked out from this text, so
// change both together. References are paths below the view's top object, such as
// "Root/Volume/Fill", and may name something declared later: List refers to Root/Bar, which comes
// after it. Property order is part of the test as well, since Name gives offsetMin before pivot.
// The stretch property appears in three forms: true, one number and four numbers.
constexpr const char* kView = R"({
  "name": "PopUpsOK",
  "components": [{"type": "RectTransform", "stretch": true}, {"type": "Canvas", "sortingOrder": 16},
                 {"type": "CanvasGroup", "alpha": 0.9},
                 {"type": "Animation", "clip": "Display", "clips": [
                   {"name": "Display", "tracks": [{"path": "Root", "property": "localScale",
                     "keys": [{"time": 0, "value": 0}, {"time": 0.3, "value": 1, "ease": "OutBack"}]}]}]}],
  "children": [
    {"name": "Root", "components": [{"type": "RectTransform", "sizeDelta": [600, 400]},
                                    {"type": "Image", "color": "#202a44", "cornerRadius": 24}],
     "children": [
       {"name": "Title", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                         "pivot": [0.5, 1], "sizeDelta": [-40, 60], "anchoredPosition": [0, -20]},
                                        {"type": "Text", "text": "提示", "fontSize": 32, "bold": true,
                                         "alignment": "UpperCenter", "color": [1, 1, 1]}]},
       {"name": "OK", "components": [{"type": "RectTransform", "sizeDelta": [200, 64], "anchoredPosition": [0, -120]},
                                     {"type": "Image", "color": [0.2, 0.6, 1.0], "cornerRadius": 16},
                                     {"type": "Button", "colors": {"pressedColor": [0.6, 0.6, 0.6, 1]}}]},
       {"name": "Volume", "components": [{"type": "RectTransform", "sizeDelta": [300, 20]},
                                         {"type": "Slider", "fillRect": "Root/Volume/Fill", "value": 0.25,
                                          "direction": "LeftToRight", "interactable": false}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "stretch": [0, 0, 0, 0]},
                                                      {"type": "Image", "imageType": "Filled"}]}]},
       {"name": "Switches", "components": [{"type": "RectTransform"}, {"type": "ToggleGroup"}],
        "children": [
          {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Toggle", "group": "Root/Switches", "isOn": true}]},
          {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Toggle", "group": "Root/Switches"}]}]},
       {"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [300, 100], "anchoredPosition": [0, 100]},
                                       {"type": "ScrollRect", "content": "Root/List/Content", "horizontal": false,
                                        "movementType": "Clamped", "verticalScrollbar": "Root/Bar"}],
        "children": [{"name": "Content", "components": [
                        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                         "sizeDelta": [0, 0]},
                        {"type": "VerticalLayoutGroup", "spacing": 10, "padding": [0, 0, 5, 5]},
                        {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
       {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [10, 100]},
                                      {"type": "Scrollbar", "direction": "BottomToTop"}]},
       {"name": "Name", "components": [{"type": "RectTransform", "sizeDelta": [300, 50], "offsetMin": [-100, -20],
                                                                    "pivot": [0, 0]},
                                       {"type": "InputField", "characterLimit": 4, "text": "abcdef",
                                        "textComponent": "Root/Name/Text"}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform", "stretch": 4}, {"type": "Text"}]}]}
     ]}
  ]
})";

// Gives the UI fixture its own resource folder. Files are written with their .json ending, while
// Instantiate and BuildTemplate take the same path without it.
class UiTemplateTest : public UiTest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Engine::RegisterUiComponents();
    // Read before the switch below, or TearDown would have nothing to go back to.
    previousRoot_ = Engine::Resources::Root();
    Engine::Resources::SetRoot(dir_.Path());
  }
  void TearDown() override {
    Engine::Resources::SetRoot(previousRoot_);
    // Keeps templates read from this test's folder from being served to a later test.
    Engine::Resources::ClearCache();
  }
  // Path is relative to the temporary folder and may hold subfolders, which are created on the
  // way.
  void Write(const std::string& path, const std::string& text) {
    auto file = dir_.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    // BadValuesNameTheFileAndTheValue writes View/Bad.json once per case, and a cached copy of an
    // earlier case must not be loaded again. The temporary stream above is already closed here, so
    // the text has been written out.
    Engine::Resources::ClearCache();
  }
  // The path leaves out the root's own name, as in "Root/OK" for the view. Gives null when no
  // object lies at the path.
  template <class T>
  T* Find(GameObject* root, const std::string& path) {
    Engine::Transform* t = root->GetTransform().Find(path);
    return t ? t->GetGameObject().GetComponent<T>() : nullptr;
  }

  TestSupport::TempDir dir_;
  std::filesystem::path previousRoot_;
};

TEST_F(UiTemplateTest, AViewTemplateBuildsWorkingControls) {
  Write("View/PopUpsOK.json", kView);
  GameObject* view = Engine::Instantiate("View/PopUpsOK");
  canvasObject->SetActive(false);  // only the view's canvas takes the pointer

  auto* viewCanvas = view->GetComponent<Engine::Canvas>();
  ASSERT_NE(viewCanvas, nullptr);
  EXPECT_EQ(viewCanvas->sortingOrder, 16);
  EXPECT_FLOAT_EQ(view->GetComponent<Engine::CanvasGroup>()->alpha, 0.9f);
  auto* root = Find<Engine::Image>(view, "Root");
  // The first hex pair, 20, is 32 in decimal, so red is 32 / 255, about 0.125.
  EXPECT_NEAR(root->color.x, 0x20 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(root->cornerRadius, 24.0f);
  auto* title = Find<Engine::Text>(view, "Root/Title");
  EXPECT_EQ(title->text, "提示");
  EXPECT_EQ(title->alignment, Engine::TextAnchor::UpperCenter);
  // Root is 600 x 400 about (640, 360), so it spans x 340 to 940 and its top edge is at y 560. The
  // title is 40 narrower, giving x 360 to 920, and hangs 20 below the top with a height of 60,
  // giving y 480 to 540.
  const Engine::UiRect titleRect = Find<Engine::RectTransform>(view, "Root/Title")->ScreenRect();
  EXPECT_EQ(titleRect.min, glm::vec2(360, 480));
  EXPECT_EQ(titleRect.max, glm::vec2(920, 540));

  // The button works and took the values given.
  auto* ok = Find<Engine::Button>(view, "Root/OK");
  // The template names no target graphic, so the button has to pick up the Image on its own
  // object.
  EXPECT_EQ(ok->targetGraphic.Get(), Find<Engine::Image>(view, "Root/OK"));
  EXPECT_FLOAT_EQ(ok->colors.pressedColor.x, 0.6f);
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  Frame();
  // OK sits 120 below the centre of Root: 360 - 120 = 240.
  Click({640, 240});
  EXPECT_EQ(clicks, 1);

  // References resolved to the named objects.
  auto* slider = Find<Engine::Slider>(view, "Root/Volume");
  EXPECT_EQ(slider->fillRect.Get(), Find<Engine::RectTransform>(view, "Root/Volume/Fill"));
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_FALSE(slider->interactable);
  // The fill's right anchor follows the value, so 0.25 covers a quarter of the track.
  EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.25f);
  EXPECT_EQ(Find<Engine::Image>(view, "Root/Volume/Fill")->type, Engine::ImageType::Filled);

  auto* a = Find<Engine::Toggle>(view, "Root/Switches/A");
  auto* b = Find<Engine::Toggle>(view, "Root/Switches/B");
  EXPECT_EQ(a->group.Get(), Find<Engine::ToggleGroup>(view, "Root/Switches"));
  // A starts switched on in the template. Turning B on has to switch A off through the group both
  // refer to.
  b->SetIsOn(true);
  EXPECT_FALSE(a->IsOn());

  auto* list = Find<Engine::ScrollRect>(view, "Root/List");
  EXPECT_EQ(list->verticalScrollbar.Get(), Find<Engine::Scrollbar>(view, "Root/Bar"));
  EXPECT_EQ(list->movementType, Engine::ScrollRect::MovementType::Clamped);
  // The content has no children in the template. Three items of height 40 give the layout group
  // something to stack, and a frame runs before the resulting sizes are read.
  for (int i = 0; i < 3; ++i) {
    GameObject* item = runtime.NewGameObject("Item");
    item->GetTransform().SetParent(&list->content->GetGameObject()->GetTransform(), false);
    item->AddComponent<Engine::RectTransform>()->SetSizeDelta({300, 40});
  }
  Frame();
  EXPECT_FLOAT_EQ(list->content->SizeDelta().y, 5 + 40 * 3 + 10 * 2 + 5) << "the fitter sized the content";
  // The bar's size is the visible share of the content: 100 of 150, or two thirds.
  EXPECT_NEAR(list->verticalScrollbar->Size(), 100.0f / 150.0f, 1e-5f);

  auto* name = Find<Engine::InputField>(view, "Root/Name");
  EXPECT_EQ(name->GetText(), "abcd") << "the limit applies to the template's text";
  // The text on screen has to be cut as well, not just the value the field reports.
  EXPECT_EQ(Find<Engine::Text>(view, "Root/Name/Text")->text, "abcd");
  // The margin is applied once the pivot (set after it in the file) is known.
  const Engine::UiRect nameRect = Find<Engine::RectTransform>(view, "Root/Name")->ScreenRect();
  // With the pivot at the lower left, 300 x 50 reaches from (640, 360) to (940, 410). The offset
  // then moves only the lower left corner, to (640 - 100, 360 - 20), which makes the field 400 x
  // 70. Under a centred pivot the upper right corner would be (790, 385) instead.
  EXPECT_EQ(nameRect.min, glm::vec2(540, 340));
  EXPECT_EQ(nameRect.max, glm::vec2(940, 410));
  const Engine::UiRect nameText = Find<Engine::RectTransform>(view, "Root/Name/Text")->ScreenRect();
  EXPECT_EQ(nameText.Size(), glm::vec2(392, 62)) << "stretched with 4-pixel margins";

  auto* animation = view->GetComponent<Engine::Animation>();
  // The clip lasts until its latest key, at 0.3 seconds.
  EXPECT_FLOAT_EQ(animation->ClipLength("Display"), 0.3f);
  EXPECT_TRUE(animation->Play());
  // No frame runs after Play, so Play itself has to bring in the value of the key at time 0.
  // Otherwise the popup could show at its old scale before it starts to grow.
  EXPECT_FLOAT_EQ(view->GetTransform().Find("Root")->LocalScale().x, 0.0f);
}

TEST_F(UiTemplateTest, BadValuesNameTheFileAndTheValue) {
  // Each pair is a template and a word its error must contain: the property name for a malformed
  // value, a missing entry or an unknown property, and the path itself for a reference that leads
  // nowhere.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"components": [{"type": "Text", "alignment": "Middle"}]})", "alignment"},
      {R"({"components": [{"type": "Image", "color": [1, 2]}]})", "color"},
      {R"({"components": [{"type": "Slider", "handleRect": "Nowhere"}]})", "Nowhere"},
      {R"({"components": [{"type": "Animation", "clips": [{"tracks": []}]}]})", "name"},
      {R"({"components": [{"type": "Button", "colour": [1, 1, 1]}]})", "colour"},
  };
  for (const auto& [json, word] : cases) {
    Write("View/Bad.json", json);
    try {
      Engine::BuildTemplate("View/Bad");
      // Reached only when nothing was thrown. It marks the test as failed without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << json;
    } catch (const Engine::TemplateError& e) {
      // Both the file and the word must be in the message. Only TemplateError is caught, so an
      // exception of an unrelated type fails the test as well.
      EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
    }
  }
}

TEST_F(UiTemplateTest, ATextNamingAKeyShowsTheWordsTheInstalledLookupGives) {
  Write("View/Label.json", R"({"name": "Label", "components": [{"type": "RectTransform"},
                               {"type": "Text", "textKey": "hall.tab.new"}]})");
  // Starts from a known state, since the lookup is static and not tied to one text or one test.
  Engine::Text::SetLookup(nullptr);
  GameObject* bare = Engine::Instantiate("View/Label");
  EXPECT_EQ(bare->GetComponent<Engine::Text>()->text, "hall.tab.new") << "no lookup: the key itself";

  std::string language = "en";
  // Captures language by reference, so assigning to it below changes later answers without
  // installing a new lookup. A key other than the expected one gets a "?" at the end, which would
  // fail the comparisons.
  Engine::Text::SetLookup([&language](std::string_view key) {
    return std::string(language == "en" ? "New rooms" : "新房间") + (key == "hall.tab.new" ? "" : "?");
  });
  auto* text = Engine::Instantiate("View/Label")->GetComponent<Engine::Text>();
  EXPECT_EQ(text->text, "New rooms");
  EXPECT_EQ(text->textKey, "hall.tab.new");
  // Changes only the variable; Relocalize is what asks the lookup again.
  language = "zh";
  text->Relocalize();
  EXPECT_EQ(text->text, "新房间");
  text->text = "3 rooms";  // code wrote its own text over the key's
  // Back to "en", so a Relocalize that replaced the text through its key would show "New rooms"
  // here.
  language = "en";
  text->Relocalize();
  EXPECT_EQ(text->text, "3 rooms");
  // The lambda refers to the local language, so it must not stay installed once this function
  // returns. The checks above are EXPECTs, which do not return early, so a failed one does not
  // skip this line.
  Engine::Text::SetLookup(nullptr);
}

}  // namespace
