/*
 * Checks that work saved between frames leaves the pixels as they would be without it. Three
 * savings are covered: a subtree kept as a picture by RenderCache, the unchanged lower part of a
 * frame kept by RenderSystem, and layers skipped because an opaque screen covers them. The tests
 * change the scene, draw a frame, read the counters and compare the pixels with a frame drawn
 * another way. The counters describe past frames, so the order of drawing and reading them
 * matters.
 */
#include "engine/render/RenderFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderCache.h"
#include "engine/ui/Text.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using Engine::GameObject;

/// A backdrop kept as a picture (an opaque rectangle with a translucent glow and a label on it)
/// and a panel drawn over it, on a canvas drawn offscreen at half the reference size.
class RenderCacheTest : public RenderFixture {
 protected:
  void SetUp() override {
    // The base class creates the runtime and the target, so it has to run before objects are made.
    RenderFixture::SetUp();
    canvasObject = runtime_->NewGameObject("Canvas");
    canvasObject->AddComponent<Engine::RectTransform>();
    canvasObject->AddComponent<Engine::Canvas>();
    backdrop = Add("Backdrop", canvasObject, {0, 0});
    backdrop->GetComponent<Engine::RectTransform>()->Stretch();
    // Opaque, square-cornered and stretched over the canvas: the conditions under which the
    // subtree is kept. A later test breaks them one at a time.
    backdrop->AddComponent<Engine::Image>()->color = {0.05f, 0.18f, 0.16f, 1.0f};
    cache = backdrop->AddComponent<Engine::RenderCache>();
    // Larger than the 1280 x 720 backdrop, yet the subtree is still kept, since what hangs over
    // the backdrop here is off the screen as well. The local variable hides the member of the same
    // name, hence this-> below.
    GameObject* glow = Add("Glow", backdrop, {1500, 900});
    this->glow = glow->AddComponent<Engine::Image>();
    this->glow->shape = Engine::ImageShape::Ellipse;
    this->glow->color = {0.16f, 0.54f, 0.4f, 0.12f};
    Add("Label", backdrop, {400, 60})->AddComponent<Engine::Text>()->text = "Kept 保留";
    panel = Add("Panel", canvasObject, {300, 200});
    panel->AddComponent<Engine::Image>()->cornerRadius = 20.0f;
  }

  // The order of calls sets the order of drawing: the panel is added to the canvas after the
  // backdrop and so lies over it.
  GameObject* Add(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* o = runtime_->NewGameObject(name);
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    o->AddComponent<Engine::RectTransform>()->SetSizeDelta(size);
    return o;
  }

  std::vector<uint32_t> Frame() {
    SDL_Surface* s = Draw();
    // Copied out row by row, so a frame can still be compared after the next Draw() has painted
    // over the target.
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y) * kWidth + x] = RenderTest::PixelAt(s, x, y);
    }
    return pixels;
  }
  /// The frame as drawn with the cache switched off for it.
  std::vector<uint32_t> DirectFrame() {
    // Draws one more frame, with the cache off, and switches it on again. The tests rely on this
    // adding nothing to the redrawn and reused counts.
    cache->SetEnabled(false);
    auto pixels = Frame();
    cache->SetEnabled(true);
    return pixels;
  }

  GameObject* canvasObject = nullptr;
  GameObject* backdrop = nullptr;
  GameObject* panel = nullptr;
  Engine::Image* glow = nullptr;
  Engine::RenderCache* cache = nullptr;
};

TEST_F(RenderCacheTest, TheKeptPictureGivesTheSamePixelsAndIsDrawnAgainOnlyWhenTheSubtreeChanges) {
  const auto direct = DirectFrame();
  EXPECT_EQ(Frame(), direct) << "the first frame draws the picture";
  EXPECT_EQ(cache->GetCounts().redrawn, 1);

  // What lies over the backdrop moves: the picture stays.
  for (int i = 1; i <= 3; ++i) {
    panel->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({40.0f * i, 0.0f});
    // C++ does not fix which of the two calls runs first; the counts below come out the same
    // either way.
    EXPECT_EQ(Frame(), DirectFrame()) << "frame " << i;
  }
  EXPECT_EQ(cache->GetCounts().redrawn, 1);
  EXPECT_EQ(cache->GetCounts().reused, 3);

  // Anything inside it changes: its look, its place, a child switched off.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"the glow's colour", [&] { glow->color.w = 0.2f; }},
      {"the glow's place", [&] { glow->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({30, -20}); }},
      {"the label's text", [&] { backdrop->GetTransform().Find("Label")->GetGameObject().GetComponent<Engine::Text>()->text = "Changed"; }},
      {"the label switched off", [&] { backdrop->GetTransform().Find("Label")->GetGameObject().SetActive(false); }},
  };
  // Starts at 1, so the four changes must bring it to 2, 3, 4 and 5. They are not undone and pile
  // up: the label has its new text when it is switched off.
  int64_t redrawn = cache->GetCounts().redrawn;
  for (const Change& c : changes) {
    c.apply();
    // Drawn and counted before DirectFrame(), so that the count belongs to the frame with the
    // cache on.
    const auto kept = Frame();
    EXPECT_EQ(cache->GetCounts().redrawn, ++redrawn) << c.what;
    EXPECT_EQ(kept, DirectFrame()) << c.what;
  }
}

TEST_F(RenderCacheTest, ASubtreeThatDoesNotPaintItsWholeRectangleOrIsFadedIsDrawnAsUsual) {
  struct Case {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  auto* image = backdrop->GetComponent<Engine::Image>();
  auto* rect = backdrop->GetComponent<Engine::RectTransform>();
  // Sits on the canvas object, above the backdrop, so its alpha fades the subtree from outside.
  auto* group = canvasObject->AddComponent<Engine::CanvasGroup>();
  // The last case shrinks the stretched backdrop to 1280 - 400 = 880 by 720 - 200 = 520, so the
  // glow now sticks out over visible screen. The undo steps keep the cases apart.
  const Case cases[] = {
      {"translucent backdrop", [&] { image->color.w = 0.9f; }, [&] { image->color.w = 1.0f; }},
      {"rounded backdrop", [&] { image->cornerRadius = 12.0f; }, [&] { image->cornerRadius = 0.0f; }},
      {"a fading group above", [&] { group->alpha = 0.5f; }, [&] { group->alpha = 1.0f; }},
      {"a child reaching outside", [&] { rect->SetSizeDelta({-400, -200}); }, [&] { rect->SetSizeDelta({0, 0}); }},
  };
  // Makes the picture that the frames after each undo are expected to find again.
  Frame();
  ASSERT_EQ(cache->GetCounts().direct, 0);
  for (const Case& c : cases) {
    c.apply();
    const int64_t direct = cache->GetCounts().direct;
    const auto pixels = Frame();
    EXPECT_EQ(cache->GetCounts().direct, direct + 1) << c.what;
    EXPECT_EQ(pixels, DirectFrame()) << c.what;
    c.undo();
    const int64_t reused = cache->GetCounts().reused;
    Frame();
    // Counted as reused and not as redrawn: the picture made before the change is still there and
    // still fits.
    EXPECT_EQ(cache->GetCounts().reused, reused + 1) << "kept again once " << c.what << " is undone";
  }
}

TEST_F(RenderCacheTest, TheFramesUnchangedLowerPartIsKeptAndWhatChangesAboveItIsDrawnOverIt) {
  GameObject* upper = runtime_->NewGameObject("Upper");
  upper->AddComponent<Engine::RectTransform>();
  // A higher sorting order than the first canvas, so this one is drawn over it.
  upper->AddComponent<Engine::Canvas>()->sortingOrder = 1;
  GameObject* mark = Add("Mark", upper, {120, 120});
  auto* markImage = mark->AddComponent<Engine::Image>();
  markImage->shape = Engine::ImageShape::Ellipse;
  markImage->color = {0.9f, 0.3f, 0.2f, 0.8f};
  auto* markRect = mark->GetComponent<Engine::RectTransform>();
  // A reference to the live statistics, bound once; its values are those of the latest frame
  // whenever it is read.
  const auto& stats = Engine::RenderSystem::Get().LastFrame();

  const auto atRest = Frame();  // nothing was the same as a frame before: all drawn
  EXPECT_EQ(stats.keptDrawers, 0);
  EXPECT_EQ(Frame(), atRest);
  EXPECT_EQ(stats.keptDrawers, 2) << "both canvases unchanged: the whole frame kept";
  // Keeping starts with the second equal frame, which also has to paint the kept picture. The
  // third just reuses it.
  EXPECT_TRUE(stats.keptRedrawn);
  EXPECT_EQ(Frame(), atRest);
  EXPECT_FALSE(stats.keptRedrawn);

  // The upper canvas moves: the lower one stays kept under it.
  markRect->SetAnchoredPosition({200, 0});
  Frame();
  markRect->SetAnchoredPosition({0, 0});
  // The mark is back in place, but this frame still differs from the one before it. So the upper
  // canvas is drawn and one drawer is kept, even though the pixels equal those at rest.
  EXPECT_EQ(Frame(), atRest);
  EXPECT_EQ(stats.keptDrawers, 1);

  // The lower canvas changes: drawn again, then kept again, always as drawn without keeping.
  panel->GetComponent<Engine::Image>()->color = {0.2f, 0.4f, 0.9f, 1.0f};
  const auto changed = Frame();
  // The upper canvas did not change, yet nothing is kept: the kept part is built from the bottom
  // up and ends at the first change.
  EXPECT_EQ(stats.keptDrawers, 0);
  EXPECT_NE(changed, atRest);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), changed) << "frame " << i;
  EXPECT_EQ(stats.keptDrawers, 2);
}

/// A screen that covers the whole screen opaquely hides what lies under it: neither the world nor
/// the canvases below are drawn, and the frame is the same as with them gone.
TEST_F(RenderCacheTest, WhatACoveringScreenHidesIsNotDrawn) {
  // Gives the frame a world with its own background colour, which would show if the cover left a
  // gap.
  AddCamera();
  GameObject* top = runtime_->NewGameObject("Top");
  top->AddComponent<Engine::RectTransform>();
  top->AddComponent<Engine::Canvas>()->sortingOrder = 5;
  GameObject* cover = Add("Cover", top, {0, 0});
  cover->GetComponent<Engine::RectTransform>()->Stretch();
  auto* coverImage = cover->AddComponent<Engine::Image>();
  coverImage->color = {0.2f, 0.3f, 0.4f, 1.0f};
  Add("Card", cover, {500, 300})->AddComponent<Engine::Image>()->cornerRadius = 30.0f;
  auto* group = top->AddComponent<Engine::CanvasGroup>();
  const Engine::RenderSystem::Stats& stats = Engine::RenderSystem::Get().LastFrame();

  // Taken with the lower canvas active; below it is switched off, and the two frames must match.
  const auto covered = Frame();
  EXPECT_EQ(stats.coveredDrawers, 1) << "the canvas below";
  canvasObject->SetActive(false);
  runtime_->Frame(1.0 / 60.0);
  EXPECT_EQ(Frame(), covered) << "the same frame without what was hidden";
  canvasObject->SetActive(true);
  runtime_->Frame(1.0 / 60.0);

  // Whatever lets the lower canvases show keeps them drawn.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> showThrough = {
      {"translucent", [&](bool on) { coverImage->color.w = on ? 0.5f : 1.0f; }},
      {"rounded", [&](bool on) { coverImage->cornerRadius = on ? 12.0f : 0.0f; }},
      {"fading", [&](bool on) { group->alpha = on ? 0.9f : 1.0f; }},
      {"smaller", [&](bool on) { cover->GetComponent<Engine::RectTransform>()->SetSizeDelta(on ? glm::vec2(-2, 0) : glm::vec2(0)); }},
  };
  // Every property is set back before the next one is tried, so each has to uncover the lower
  // canvas by itself. "smaller" takes just 2 of 1280 reference pixels off the width, a single
  // output pixel, and that is enough.
  for (const auto& [name, set] : showThrough) {
    set(true);
    runtime_->Frame(1.0 / 60.0);
    Frame();
    EXPECT_EQ(stats.coveredDrawers, 0) << name;
    set(false);
    runtime_->Frame(1.0 / 60.0);
    Frame();
    // Covering has to resume as soon as the property is set back.
    EXPECT_EQ(stats.coveredDrawers, 1) << name;
  }
}

}  // namespace
