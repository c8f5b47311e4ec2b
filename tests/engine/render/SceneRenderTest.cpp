/*
 * Draws small scenes offscreen and reads pixels back to check how world renderers and screen
 * drawers end up in the frame. The fixture cases put objects into the runtime, draw one or more
 * frames, and sample the result at world or screen points; one case compares the whole frame with
 * a stored picture instead. Draw hands back the target's own surface, so a test that compares two
 * frames has to copy the first. The last case does without the fixture, because it needs a runtime
 * that has no render system yet.
 */
#include "RenderFixture.h"

#include "engine/render/BoxRenderer.h"
#include "engine/render/DiscRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/ScreenDrawer.h"
#include "engine/render/SphereRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestSupport.h"

#include <SDL_image.h>

#include <filesystem>
#include <vector>

namespace {

using Engine::BoxRenderer;
using Engine::SphereRenderer;
using RenderTest::Channel;
using RenderTest::Difference;
using RenderTest::PixelAt;

// Derived from this source file's path, so an updated picture is written into the source tree,
// next to the tests.
const std::filesystem::path kGoldenDir = std::filesystem::path(__FILE__).parent_path() / "golden";

class SceneRender : public RenderFixture {
 protected:
  BoxRenderer* AddBox(glm::vec3 position, glm::vec3 size, glm::vec4 color, int order = 0) {
    Engine::GameObject* o = runtime_->NewGameObject("Box");
    o->GetTransform().SetPosition(position);
    auto* box = o->AddComponent<BoxRenderer>();
    box->size = size;
    box->color = color;
    box->sortingOrder = order;
    return box;
  }
  // The radius is fixed at 0.5 because DiscDifference assumes it: 45 output pixels from centre to
  // rim.
  SphereRenderer* AddBall(glm::vec3 position, glm::vec4 color, int number, bool stripe) {
    Engine::GameObject* o = runtime_->NewGameObject("Ball" + std::to_string(number));
    o->GetTransform().SetPosition(position);
    auto* ball = o->AddComponent<SphereRenderer>();
    ball->radius = 0.5f;
    ball->color = color;
    ball->number = number;
    ball->stripe = stripe;
    return ball;
  }
  /// Pixels inside a ball's disc (radius 0.5 at 90 output pixels per unit) that differ by more
  /// than `threshold` between two frames.
  static int DiscDifference(SDL_Surface* a, SDL_Surface* b, glm::ivec2 centre, int threshold = 40) {
    int count = 0;
    // Stops at 40 of the ball's 45 pixels, which keeps the blended rim and the background out of
    // the count. The disc still holds about 5000 pixels.
    for (int y = -40; y <= 40; ++y) {
      for (int x = -40; x <= 40; ++x) {
        if (x * x + y * y > 40 * 40) continue;
        if (Difference(PixelAt(a, centre.x + x, centre.y + y), PixelAt(b, centre.x + x, centre.y + y)) > threshold) {
          ++count;
        }
      }
    }
    return count;
  }
  // Returns a new surface that the caller must free. XRGB8888 has the four bytes per pixel that
  // PixelAt relies on.
  static SDL_Surface* Copy(SDL_Surface* s) { return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_XRGB8888, 0); }
};

TEST_F(SceneRender, ABoxAndTwoBallsMatchTheGoldenPicture) {
  AddCamera();
  // The top face lies at y = -0.1 + 0.1 = 0, so balls of radius 0.5 centred at y = 0.5 rest on it.
  // On the output the box is 5.0 * 90 = 450 pixels wide and 2.6 * 90 = 234 high.
  BoxRenderer* box = AddBox({0.0f, -0.1f, 0.0f}, {2.6f, 0.2f, 5.0f}, {0.12f, 0.45f, 0.35f, 1.0f});
  box->cornerRadius = 0.2f;
  box->bevel = true;
  box->shadow = true;
  box->borderColor = {0.35f, 0.2f, 0.1f, 1.0f};
  box->borderWidth = 0.12f;
  AddBall({0.3f, 0.5f, 1.0f}, {0.9f, 0.15f, 0.12f, 1.0f}, 3, false);
  SphereRenderer* stripe = AddBall({-0.2f, 0.5f, -1.0f}, {0.1f, 0.3f, 0.8f, 1.0f}, 10, true);
  stripe->GetTransform().SetRotation(Engine::Math::Euler(20.0f, 35.0f, 50.0f));
  SDL_Surface* frame = Draw();

  const auto golden = kGoldenDir / "box_and_two_balls.png";
  // An update run stores the frame and reports the test as skipped, since comparing the frame with
  // itself would prove nothing.
  if (std::getenv("CUEHALL_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(kGoldenDir);
    ASSERT_EQ(IMG_SavePNG(frame, golden.string().c_str()), 0);
    GTEST_SKIP() << "golden picture written to " << golden;
  }
  SDL_Surface* loaded = IMG_Load(golden.string().c_str());
  ASSERT_NE(loaded, nullptr) << "no golden picture " << golden << " (run with CUEHALL_UPDATE_GOLDEN=1 once)";
  // A PNG may load in another layout, such as three bytes per pixel, which PixelAt would misread.
  SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
  SDL_FreeSurface(loaded);
  // The sizes must agree before the loop, which uses the frame's bounds to index both surfaces.
  ASSERT_EQ(expected->w, frame->w);
  ASSERT_EQ(expected->h, frame->h);
  // A small tolerance: other processors may round blends a little differently.
  int off = 0;
  int worst = 0;
  for (int y = 0; y < frame->h; ++y) {
    for (int x = 0; x < frame->w; ++x) {
      const int d = Difference(PixelAt(frame, x, y), PixelAt(expected, x, y));
      worst = std::max(worst, d);
      if (d > 12) ++off;
    }
  }
  SDL_FreeSurface(expected);
  // Up to one pixel in 500 may be off: 640 * 360 / 500 = 460. A pixel counts as off when a channel
  // differs by more than 12 of 255, so slight rounding differences do not add up to a failure.
  if (off > frame->w * frame->h / 500) {
    // Saved outside the source tree, so a failed run leaves the golden picture as it was and both
    // can be viewed side by side.
    const auto actual = std::filesystem::temp_directory_path() / "box_and_two_balls.actual.png";
    IMG_SavePNG(frame, actual.string().c_str());
    FAIL() << off << " pixels differ from " << golden << " (worst by " << worst << "); this frame: " << actual;
  }
}

TEST_F(SceneRender, AStripeAndANumberTurnWithTheBallButAPlainBallLooksTheSame) {
  AddCamera();
  SphereRenderer* stripe = AddBall({0.0f, 0.5f, 1.0f}, {0.9f, 0.5f, 0.1f, 1.0f}, 13, true);
  SphereRenderer* plain = AddBall({0.0f, 0.5f, -1.0f}, {0.2f, 0.6f, 0.3f, 1.0f}, 0, false);
  // The second Draw renders into the same target, so without a copy both names could refer to the
  // same pixels and no difference would be found.
  SDL_Surface* before = Copy(Draw());
  for (auto* ball : {stripe, plain}) ball->GetTransform().SetRotation(Engine::Math::Euler(35.0f, 0.0f, 20.0f));
  SDL_Surface* after = Draw();
  // Screen positions: z = +1 is 180 reference pixels left of the centre, z = -1 as far right.
  const glm::ivec2 stripeCentre(kWidth / 2 - 90, kHeight / 2);
  const glm::ivec2 plainCentre(kWidth / 2 + 90, kHeight / 2);
  // 400 is about 8 % of the pixels compared, each having changed by more than 40 in some channel.
  EXPECT_GT(DiscDifference(before, after, stripeCentre), 400) << "the band and number should have moved";
  // With no stripe and number 0 there is no mark to turn. The threshold of 2 absorbs rounding
  // only, so lighting that rotated with the object would be caught.
  EXPECT_EQ(DiscDifference(before, after, plainCentre, 2), 0) << "shading and highlight do not turn";
  SDL_FreeSurface(before);
}

TEST_F(SceneRender, ANumberShowsOnlyWhileItsDiscFacesTheCamera) {
  AddCamera();
  SphereRenderer* ball = AddBall({0.0f, 0.5f, 0.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 8, false);
  const glm::vec3 centre(0.0f, 0.5f, 0.0f);
  Draw();
  // The sample lies 0.18 * 90, about 16 output pixels, to the right of the ball's centre.
  EXPECT_GT(Channel(PixelAtWorld(centre + glm::vec3(0.0f, 0.0f, -0.18f)), 16), 200) << "the white disc is up";
  // A quarter turn about the screen's up axis puts both discs on the rim: the middle is the ball's colour.
  ball->GetTransform().SetRotation(Engine::Math::AngleAxis(90.0f, {1.0f, 0.0f, 0.0f}));
  Draw();
  // The body's red is 0.1 * 255, about 26. The limit of 80 leaves room for shading yet stays far
  // below the white disc.
  EXPECT_LT(Channel(PixelAtWorld(centre), 16), 80);
}

TEST_F(SceneRender, MarkersCueLinesAndHolesDrawWhereTheirObjectsAre) {
  // Black makes an untouched pixel read exactly 0, which the checks below use to tell drawn from
  // not drawn.
  AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
  auto sprite = [&](const char* shape, glm::vec3 at, float size) {
    Engine::GameObject* o = runtime_->NewGameObject(shape);
    o->GetTransform().SetPosition(at);
    auto* s = o->AddComponent<Engine::SpriteRenderer>();
    s->sprite = shape;
    s->size = size;
    return s;
  };
  sprite("circle", {1.0f, 0.0f, 2.0f}, 0.5f);
  sprite("ring", {1.0f, 0.0f, 0.0f}, 0.8f);
  sprite("hand", {1.0f, 0.0f, -2.0f}, 0.8f);
  // No pixel is checked for this one; the frame merely has to get drawn with it in the scene.
  sprite("Images/NoSuchPicture", {-1.0f, 0.0f, 2.0f}, 0.5f);
  // A cue at scale 17 lies along its local -z: here toward world -z, to the right on the screen.
  Engine::SpriteRenderer* cue = sprite("cue_classic", {-0.5f, 0.3f, 1.0f}, 0.1f);
  cue->GetTransform().SetLocalScale(glm::vec3(17.0f));
  Engine::GameObject* lineObject = runtime_->NewGameObject("Line");
  auto* line = lineObject->AddComponent<Engine::LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, {-1.5f, 0.0f, 1.5f});
  line->SetPosition(1, {-1.5f, 0.0f, -1.5f});
  // 0.05 units come to 4.5 output pixels, wide enough for the sample on the centre line to be
  // fully covered.
  line->startWidth = line->endWidth = 0.05f;
  Engine::GameObject* hole = runtime_->NewGameObject("Hole");
  hole->GetTransform().SetPosition({-0.5f, 0.0f, -2.0f});
  auto* disc = hole->AddComponent<Engine::DiscRenderer>();
  disc->radius = 0.3f;
  disc->color = {0.0f, 0.0f, 0.8f, 1.0f};
  Draw();
  EXPECT_EQ(PixelAtWorld({1.0f, 0.0f, 2.0f}), 0xffffffu) << "circle";
  // The size is the full width, so the outline runs just inside 0.8 / 2 = 0.4 units from the
  // centre.
  EXPECT_NE(PixelAtWorld({1.0f, 0.0f, 0.0f + 0.37f}), 0u) << "ring outline";
  EXPECT_LT(Channel(PixelAtWorld({1.0f, 0.0f, 0.0f}), 16), 80) << "a ring's middle is only faintly filled";
  EXPECT_NE(PixelAtWorld({1.0f, 0.0f, -2.0f - 0.28f}), 0u) << "the move marker's ring";
  // The stick is sampled one unit to the right of its position, then 0.3 units to the left, so one
  // drawn backwards or centred on its position fails.
  EXPECT_NE(PixelAtWorld({-0.5f, 0.3f, 1.0f - 1.0f}), 0u) << "the stick runs along -z";
  EXPECT_EQ(PixelAtWorld({-0.5f, 0.3f, 1.0f + 0.3f}), 0u) << "and not along +z";
  EXPECT_EQ(PixelAtWorld({-1.5f, 0.0f, 0.0f}), 0xffffffu) << "line";
  // Blue is the lowest channel, hence shift 0, and 0.8 * 255 = 204.
  EXPECT_EQ(Channel(PixelAtWorld({-0.5f, 0.0f, -2.0f}), 0), 204) << "hole";
}

TEST_F(SceneRender, RenderersDrawBySortingOrderThenHeight) {
  AddCamera();
  // Tree order says red then green; the sorting order puts red on top.
  AddBox({0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 5);
  // Made after the red box at the same place, so drawing in creation order would leave green on
  // top.
  AddBox({0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, 1);
  // Same order: the higher one is drawn last.
  AddBox({0.0f, 0.3f, 1.5f}, {1.0f, 0.1f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
  // Again the box that must end up underneath is made last. This pair spans z = 1 to 2 and the
  // first -0.5 to 0.5, so the pairs cannot cover each other.
  AddBox({0.0f, 0.1f, 1.5f}, {1.0f, 0.1f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f});
  Draw();
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 0.0f}), 0xff0000u);
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 1.5f}), 0x0000ffu);
}

TEST_F(SceneRender, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
  BoxRenderer* disabled = AddBox({0.0f, 0.0f, 1.0f}, {0.5f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f});
  BoxRenderer* hidden = AddBox({0.0f, 0.0f, -1.0f}, {0.5f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f});
  // The two ways of hiding are separate: one switches off the renderer alone, the other its whole
  // object.
  disabled->SetEnabled(false);
  hidden->GetGameObject()->SetActive(false);
  Draw();
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 1.0f}), 0u);
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, -1.0f}), 0u);
}

TEST_F(SceneRender, TheStaticBackgroundIsKeptUntilSomethingInItChanges) {
  AddCamera();
  BoxRenderer* cloth = AddBox({0.0f, 0.0f, 0.0f}, {2.0f, 0.1f, 2.0f}, {0.0f, 0.5f, 0.0f, 1.0f});
  // Static renderers go into the kept background, so this flag is what lets the second frame reuse
  // it.
  cloth->isStatic = true;
  auto& system = Engine::RenderSystem::Get();
  Draw();
  EXPECT_TRUE(system.LastFrame().backgroundRedrawn);
  Draw();
  EXPECT_FALSE(system.LastFrame().backgroundRedrawn);
  // The reused background must still show the cloth: 0.5 * 255 rounds to 128, or 0x80.
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 0.0f}), 0x008000u);

  // The colour is written straight to the field with no call to announce it, so the change has to
  // be noticed when drawing.
  cloth->color = {0.5f, 0.0f, 0.0f, 1.0f};
  Draw();
  EXPECT_TRUE(system.LastFrame().backgroundRedrawn);
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 0.0f}), 0x800000u);
  // The cloth now spans z = 2 to 4 and uncovers the sampled point. A background that was not
  // cleared before redrawing would still show it there.
  cloth->GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
  Draw();
  EXPECT_EQ(PixelAtWorld({0.0f, 0.0f, 0.0f}), 0x1a334du) << "moved away: the camera's background shows";
}

/// Fills the whole screen in its colour; may push a clip and never pop it.
class Filler : public Engine::ScreenDrawer {
 public:
  Filler(int order, glm::vec4 color, bool leaveClip = false) : order_(order), color_(color), leaveClip_(leaveClip) {}
  int SortingOrder() const override { return order_; }
  void DrawScreen(Engine::Painter& painter) override {
    // Pushed before the fill, so this drawer paints only a 10 by 10 corner.
    if (leaveClip_) painter.PushClip({0.0f, 0.0f}, {10.0f, 10.0f});
    painter.FillRect({0.0f, 0.0f}, {1280.0f, 720.0f}, color_);
    ++draws;
  }
  // Counts calls, which tells a drawer that was never asked from one that was painted over.
  int draws = 0;

 private:
  int order_;
  glm::vec4 color_;
  bool leaveClip_;
};

TEST_F(SceneRender, ScreenDrawersDrawOverTheWorldBySortingOrder) {
  AddCamera();
  AddBox({0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  // Registered before `bottom` although it must draw after it, so registration order alone would
  // give the wrong picture.
  Filler top(10, {0.0f, 0.0f, 1.0f, 1.0f});
  Filler bottom(-3, {0.0f, 1.0f, 0.0f, 1.0f}, true);  // its unpopped clip must not reach `top`
  Filler gone(20, {1.0f, 1.0f, 1.0f, 1.0f});
  Engine::RegisterScreenDrawer(&top);
  Engine::RegisterScreenDrawer(&bottom);
  Engine::RegisterScreenDrawer(&gone);
  Engine::UnregisterScreenDrawer(&gone);
  Draw();
  // Had the clip leaked, `top` would fill only the corner and the red box would show here.
  EXPECT_EQ(PixelAtScreen({640.0f, 360.0f}), 0x0000ffu);
  EXPECT_EQ(PixelAtScreen({1200.0f, 700.0f}), 0x0000ffu);
  EXPECT_EQ(bottom.draws, 1);
  EXPECT_EQ(gone.draws, 0);
  // The drawers are local and registered by pointer, so they must be taken out before they go out
  // of scope.
  Engine::UnregisterScreenDrawer(&top);
  Engine::UnregisterScreenDrawer(&bottom);
}

TEST(RenderSystemAbsent, NothingIsDrawnUntilOneIsMadeAndThenEarlierDrawersAreDrawn) {
  Engine::RegisterScreenDrawer(nullptr);  // no runtime at all: nothing happens
  Engine::Runtime runtime;
  Filler drawer(0, glm::vec4(1.0f));
  Engine::RegisterScreenDrawer(&drawer);
  runtime.Frame(1.0 / 60.0);
  // Find only looks, whereas Get makes the system when there is none, so using Get here would
  // spoil the check.
  EXPECT_EQ(Engine::RenderSystem::Find(), nullptr);
  EXPECT_EQ(drawer.draws, 0);

  // There is no camera in this runtime: screen drawers are called without one.
  Engine::RenderSystem::Get().SetTarget(std::make_shared<Engine::OffscreenTarget>(64, 36));
  runtime.Frame(1.0 / 60.0);
  EXPECT_EQ(drawer.draws, 1);
  Engine::UnregisterScreenDrawer(&drawer);
  runtime.Frame(1.0 / 60.0);
  EXPECT_EQ(drawer.draws, 1);
}

}  // namespace
