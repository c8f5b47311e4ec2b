/*
 * Checks what the UI asks a painter to draw, without looking at pixels. A test builds a tree under
 * the canvas, steps it with Frame(), passes a RecordingPainter to DrawScreen() and compares the
 * recorded operations in drawing order. Positions are reference coordinates with y up, so an
 * object at offset zero is centred on (640, 360). The colour tag parser is also tested by itself,
 * on plain strings.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using Engine::GameObject;
using Engine::Image;
using UiTest::RecordingPainter;

class UiDrawTest : public UiTest::UiFixture {};

TEST_F(UiDrawTest, CanvasDrawsTheTreeInOrderWithGroupAlphaMultiplied) {
  GameObject* panel = Add("Panel", canvasObject, {400, 300});
  auto* back = panel->AddComponent<Image>();
  back->cornerRadius = 16;
  back->color = {1, 1, 1, 0.8f};
  panel->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = Add("Inner", panel, {100, 100});
  inner->AddComponent<Engine::CanvasGroup>()->alpha = 0.5f;
  inner->AddComponent<Image>()->shape = Engine::ImageShape::Ellipse;
  GameObject* label = Add("Label", panel, {300, 40}, {0, -100});
  label->AddComponent<Engine::Text>()->text = "开始";
  // Switched off below, so the four graphics in the tree give three operations.
  GameObject* hidden = Add("Hidden", panel, {10, 10});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  Frame();

  RecordingPainter painter;
  canvas->DrawScreen(painter);
  ASSERT_EQ(painter.ops.size(), 3u);
  EXPECT_EQ(painter.ops[0].kind, "rounded");
  EXPECT_FLOAT_EQ(painter.ops[0].radius, 16.0f);
  // 400 x 300 around (640, 360) starts at (640 - 200, 360 - 150).
  EXPECT_EQ(painter.ops[0].min, glm::vec2(440, 210));
  // Image alpha and group alpha are recorded apart, as colour and opacity; their product is 0.8 *
  // 0.5.
  EXPECT_FLOAT_EQ(painter.ops[0].color.w * painter.ops[0].opacity, 0.4f);
  // An ellipse of 100 x 100 has equal sides and is recorded as a circle.
  EXPECT_EQ(painter.ops[1].kind, "circle");
  EXPECT_FLOAT_EQ(painter.ops[1].opacity, 0.25f) << "nested groups multiply";
  EXPECT_EQ(painter.ops[2].kind, "text");
  EXPECT_EQ(painter.ops[2].text, "开始");
  EXPECT_FLOAT_EQ(painter.ops[2].opacity, 0.5f) << "the inner group does not reach its sibling";
  EXPECT_TRUE(painter.Balanced());

  // A pressed or disabled button tints its graphic.
  auto* button = panel->AddComponent<Engine::Button>();
  Frame();
  button->interactable = false;
  Frame(10);
  RecordingPainter disabled;
  canvas->DrawScreen(disabled);
  // The tint multiplies the graphic's own colour: white becomes 0.78 and the alpha of 0.8 is
  // halved to 0.4. The group's alpha is not part of it, being recorded as opacity.
  EXPECT_NEAR(disabled.ops[0].color.x, 0.78f, 1e-4f);
  EXPECT_NEAR(disabled.ops[0].color.w, 0.8f * 0.5f, 1e-4f);
}

TEST_F(UiDrawTest, PicturesFillsAndClippedScrollContent) {
  GameObject* avatar = Add("Avatar", canvasObject, {100, 100}, {-300, 0});
  auto* picture = avatar->AddComponent<Image>();
  picture->sprite = "Images/DefaultAvatar";
  picture->preserveAspect = true;  // the fake picture is 64 x 32
  GameObject* bar = Add("Bar", canvasObject, {200, 20}, {0, -200});
  auto* fill = bar->AddComponent<Image>();
  fill->type = Engine::ImageType::Filled;
  fill->fillAmount = 0.25f;
  GameObject* view = Add("View", canvasObject, {200, 100}, {300, 0});
  auto* scroll = view->AddComponent<Engine::ScrollRect>();
  GameObject* content = Add("Content", view, {200, 400});
  scroll->viewport = nullptr;  // the view clips itself
  scroll->content = content->GetComponent<Engine::RectTransform>();
  // 400 high in a view of 100, so most of it has to be cut off by the clip. The view has no
  // graphic of its own and adds no operation.
  content->AddComponent<Image>();
  Frame();

  RecordingPainter painter;
  canvas->DrawScreen(painter);
  ASSERT_EQ(painter.ops.size(), 3u);
  EXPECT_EQ(painter.ops[0].kind, "image");
  // The avatar's rectangle is x 290 to 390 and y 310 to 410. A 64 x 32 picture fitted to the width
  // of 100 is 50 high, which leaves 25 free below and above.
  EXPECT_EQ(painter.ops[0].min, glm::vec2(290, 335));
  EXPECT_EQ(painter.ops[0].max, glm::vec2(390, 385));
  EXPECT_EQ(painter.loaded, (std::vector<std::string>{"Images/DefaultAvatar"}));
  EXPECT_EQ(painter.ops[1].min, glm::vec2(540, 150));
  // The bar runs from x 540 to 740, and a quarter of its 200 is 50.
  EXPECT_EQ(painter.ops[1].max, glm::vec2(590, 170)) << "a quarter filled from the left";
  EXPECT_TRUE(painter.ops[2].clipped);
  // The view is centred on (940, 360), so its 200 x 100 rectangle is the clip.
  EXPECT_EQ(painter.ops[2].clip.min, glm::vec2(840, 310));
  EXPECT_EQ(painter.ops[2].clip.max, glm::vec2(1040, 410));

  // A new recorder with an empty list: a name in it would mean that the image had asked for its
  // picture again.
  RecordingPainter again;
  canvas->DrawScreen(again);
  EXPECT_TRUE(again.loaded.empty()) << "a picture is loaded once";

  // A downloaded picture replaces the resource.
  picture->SetTexture(std::make_shared<UiTest::FakeTexture>(10, 10));
  RecordingPainter downloaded;
  canvas->DrawScreen(downloaded);
  EXPECT_EQ(picture->GetTexture()->Width(), 10);
  EXPECT_EQ(downloaded.ops[0].min, glm::vec2(290, 310)) << "square picture, whole rectangle";
  // Setting a texture clears the resource name.
  EXPECT_TRUE(picture->sprite.empty());

  // A turned image draws as a turned picture.
  avatar->GetTransform().SetLocalEulerAngles({0, 0, 30});
  RecordingPainter turned;
  canvas->DrawScreen(turned);
  EXPECT_NEAR(turned.ops[0].degrees, 30.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(UiDrawTest, ALabelThatAnimationScalesIsMadeAtFewSizesAndShownAtItsOwn) {
  GameObject* mark = Add("Mark", canvasObject, {200, 100});
  GameObject* label = Add("Label", mark, {200, 100});
  label->AddComponent<Engine::Text>()->text = "VS";
  label->GetComponent<Engine::Text>()->fontSize = 24.0f;
  std::set<float> made;
  for (int step = 0; step <= 300; ++step) {
    // From four times its size down to a quarter, as an entry animation runs.
    const float s = 4.0f * std::pow(1.0f / 16.0f, static_cast<float>(step) / 300.0f);
    mark->GetTransform().SetLocalScale({s, s, 1.0f});
    Frame();
    RecordingPainter painter;
    canvas->DrawScreen(painter);
    ASSERT_EQ(painter.ops.size(), 1u);
    const auto& text = painter.ops[0];
    // The text is made at one size and shrunk to the wanted one. At scale 4 the product must be 96
    // and at scale 0.25 it must be 6; the tolerance shrinks with the scale.
    EXPECT_NEAR(text.size * text.stretch, 24.0f * s, 1e-3f * s) << "shown at its own size, scale " << s;
    EXPECT_LE(text.stretch, 1.0001f) << "only ever shrunk, so it stays sharp";
    EXPECT_NEAR(text.max.x - text.min.x, 200.0f * s, 1e-2f);
    made.insert(text.size);
  }
  // From 0.25 to 4 is four doublings. Twelve sizes in each, plus one because both ends count,
  // allow 49 sizes for the 301 steps.
  EXPECT_LE(made.size(), 12u * 4u + 1u) << "twelve sizes a doubling over four doublings";
  mark->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
  Frame();
  RecordingPainter painter;
  canvas->DrawScreen(painter);
  ASSERT_EQ(painter.ops.size(), 1u);
  // Compared exactly, since text at rest must be made at its font size and not at a neighbouring
  // step that is then shrunk.
  EXPECT_EQ(painter.ops[0].size, 24.0f) << "unscaled: exactly its font size";
  EXPECT_EQ(painter.ops[0].stretch, 1.0f);
}

TEST(ColorTags, SplitTextIntoColouredRuns) {
  using Engine::ParseColorTags;
  using Engine::TextRun;
  // The base alpha of 0.5 carries over into every run. A tag with its own alpha multiplies it:
  // 0x80 gives 128 / 255 * 0.5.
  const glm::vec4 base{1.0f, 1.0f, 1.0f, 0.5f};
  const glm::vec4 red{250.0f / 255.0f, 0.0f, 0.0f, 0.5f};
  const glm::vec4 halfGreen{0.0f, 1.0f, 0.0f, 128.0f / 255.0f * 0.5f};
  // Nested tags return to the outer colour when the inner one closes, and an unclosed tag runs to
  // the end of the text. A closing tag without an opening one, or a colour that cannot be read,
  // stays in the text as written. An empty pair gives no run at all.
  const struct {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", base}}},
      {"a<color=#fa0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}},
      {"<color=#00FF0080>g</color>", {{"g", halfGreen}}},
      {"<color=#fa0000>r<color=#00ff0080>g</color>r</color>", {{"r", red}, {"g", halfGreen}, {"r", red}}},
      {"<color=#fa0000>open to the end", {{"open to the end", red}}},
      {"a</color>b", {{"a</color>b", base}}},
      {"<color=#xyz>k</color>", {{"<color=#xyz>k</color>", base}}},
      {"<color=red>r</color>", {{"r", {1.0f, 0.0f, 0.0f, 0.5f}}}},
      {"<color=#fa0000></color>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColorTags(c.text, base), c.runs) << c.text;
}

class TaggedTextTest : public UiTest::UiFixture {};

TEST_F(TaggedTextTest, TagsAreDrawnAsColoursNotAsText) {
  GameObject* label = Add("Label", canvasObject, {400, 100});
  auto* text = label->AddComponent<Engine::Text>();
  text->fontSize = 20;
  text->color = {1, 1, 1, 1};
  text->alignment = Engine::TextAnchor::UpperLeft;
  text->text = "ok <color=#fa0000>bad</color>\n<color=#00ff0080>x</color>";
  Frame();
  RecordingPainter painter;
  canvas->DrawScreen(painter);
  // One operation for each coloured run; the line break moves the position and is not drawn.
  ASSERT_EQ(painter.ops.size(), 3u);
  EXPECT_EQ(painter.ops[0].text, "ok ");
  EXPECT_EQ(painter.ops[0].color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(painter.ops[1].text, "bad");
  EXPECT_NEAR(painter.ops[1].color.x, 250.0f / 255.0f, 1e-5f);
  EXPECT_EQ(painter.ops[1].color.y, 0.0f);
  // The painter here measures 10 px per byte: "bad" follows "ok " on the same line.
  EXPECT_FLOAT_EQ(painter.ops[1].min.x, painter.ops[0].min.x + 30.0f);
  EXPECT_FLOAT_EQ(painter.ops[1].max.y, painter.ops[0].max.y);
  EXPECT_EQ(painter.ops[2].text, "x");
  EXPECT_NEAR(painter.ops[2].color.w, 128.0f / 255.0f, 1e-5f);
  // The font size is 20, and the next line starts that much lower.
  EXPECT_FLOAT_EQ(painter.ops[2].max.y, painter.ops[0].max.y - 20.0f) << "the second line lies one line below";
  // The rectangle is 100 high around y 360, so its top is at 410.
  EXPECT_FLOAT_EQ(painter.ops[0].max.y, 410.0f) << "upper-left: the text starts at the rectangle's top";
}

}  // namespace
