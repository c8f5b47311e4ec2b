/*
 * Checks the rectangle arithmetic of the UI layout against screen pixels worked out by hand. Tests
 * set anchors, pivot, anchored position and size delta, then read the result back through
 * ScreenRect without running a frame. The first covers placement in a fixed parent, the second
 * changes to the parent and its transform, the third a stacking group whose content is sized by
 * its children.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::UiRect;

// Allows 0.001 pixel on each edge, since anchors and scales are worked out in floats; `what` names
// the case in a failure message.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

class UiLayoutTest : public UiTest::UiFixture {};

TEST_F(UiLayoutTest, AnchorsPivotsAndSizeDeltasPlaceRectanglesInTheParent) {
  // A 400 x 200 panel whose lower-left corner is at (100, 100) on the 1280 x 720 screen.
  GameObject* panel = Add("Panel", canvasObject, {400, 200}, {100, 100}, {0, 0});
  panel->GetComponent<RectTransform>()->SetPivot({0, 0});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {100, 100}, {500, 300}, "panel");

  struct Case {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    glm::vec2 min, max;
  };
  // The panel spans (100, 100) to (500, 300). Where the anchors coincide, sizeDelta is the size
  // itself; where they lie apart, it is added to the distance between them. The margins case gives
  // 400 - 20 = 380 by 200 - 40 = 160 about (305, 200), hence (115, 120) to (495, 280).
  const Case cases[] = {
      {"fixed, centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {275, 190}, {325, 210}},
      {"fixed, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {50, 20}, {285, 185}, {335, 205}},
      {"upper-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 40}, {430, 250}, {490, 290}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {115, 120}, {495, 280}},
      {"stretch across, fixed height at the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 30}, {100, 108}, {500, 138}},
  };
  for (const auto& c : cases) {
    GameObject* child = Add(c.name, panel, c.sizeDelta);
    auto* rt = child->GetComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchored);
    ExpectRect(rt->ScreenRect(), c.min, c.max, c.name);
  }
}

TEST_F(UiLayoutTest, StretchMarginsFollowTheParentAndTransformsScaleAboutThePivot) {
  GameObject* panel = Add("Panel", canvasObject, {400, 200});  // centred: (440, 260) - (840, 460)
  GameObject* inner = Add("Inner", panel, {0, 0});
  auto* rt = inner->GetComponent<RectTransform>();
  // The order is left, bottom, right, top: 440 + 10, 260 + 20, 840 - 30 and 460 - 40 give the
  // corners below.
  rt->Stretch(10, 20, 30, 40);
  ExpectRect(rt->ScreenRect(), {450, 280}, {810, 420}, "margins");
  EXPECT_NEAR(rt->OffsetMin().x, 10.0f, 1e-4f);
  // The top margin is a negative offset, because it points inwards from the anchor at the upper
  // edge.
  EXPECT_NEAR(rt->OffsetMax().y, -40.0f, 1e-4f);

  // The parent grows: the margins stay.
  panel->GetComponent<RectTransform>()->SetSizeDelta({600, 200});
  ExpectRect(rt->ScreenRect(), {350, 280}, {910, 420}, "after the parent grew");

  // Scale 2 about the panel's centre doubles the child's margins and size on the screen, and the
  // local position is an offset on top of the layout.
  panel->GetTransform().SetLocalScale({2, 2, 1});
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {40, 160}, {1240, 560}, "scaled panel");
  // The margins count double: 40 + 20 = 60 on the left, 1240 - 60 = 1180 on the right.
  ExpectRect(rt->ScreenRect(), {60, 200}, {1180, 480}, "child of the scaled panel");
  // The scale is reset first, so that the next check sees the offset of 50 alone.
  panel->GetTransform().SetLocalScale({1, 1, 1});
  panel->GetTransform().SetLocalPosition({0, 50, 0});
  ExpectRect(rt->ScreenRect(), {350, 330}, {910, 470}, "offset by the local position");

  // An object without a RectTransform covers its parent.
  GameObject* plain = runtime.NewGameObject("Plain");
  plain->GetTransform().SetParent(&inner->GetTransform(), false);
  ExpectRect(Engine::UiLayout::NodeOf(*plain).ScreenRect(), {350, 330}, {910, 470}, "plain object");

  // Screen points map into the object's own space, origin at its pivot.
  const glm::vec2 local = rt->ScreenToLocal({630, 400});
  EXPECT_NEAR(local.x, 0.0f, 1e-3f);
  EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenAndTheFitterGrowsTheContent) {
  GameObject* content = Add("Content", canvasObject, {300, 0}, {0, 0}, {0.5f, 1.0f});
  auto* rt = content->GetComponent<RectTransform>();
  rt->SetPivot({0.5f, 1.0f});  // grows downwards from the top of the screen
  auto* group = content->AddComponent<Engine::VerticalLayoutGroup>();
  group->padding = {10, 10, 5, 5};  // left, right, top, bottom
  group->spacing = 4;
  // Width is controlled but height is not, so the items keep their own 40 and become 300 - 10 - 10
  // = 280 wide.
  group->childControlWidth = true;
  auto* fitter = content->AddComponent<Engine::ContentSizeFitter>();
  fitter->verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) items.push_back(Add("Item" + std::to_string(i), content, {50, 40})->GetComponent<RectTransform>());
  items[1]->GetGameObject()->SetActive(false);  // inactive children take no place

  Engine::UiLayout::RebuildTree(*canvasObject);
  // Two active items share one gap: 5 + 40 + 4 + 40 + 5 = 94 pixels, measured down from the top
  // edge at 720.
  ExpectRect(rt->ScreenRect(), {490, 720 - 5 - 40 - 4 - 40 - 5}, {790, 720}, "content fitted to two items");
  ExpectRect(items[0]->ScreenRect(), {500, 675}, {780, 715}, "first item, full width");
  ExpectRect(items[2]->ScreenRect(), {500, 631}, {780, 671}, "third item under it");
}

}  // namespace
