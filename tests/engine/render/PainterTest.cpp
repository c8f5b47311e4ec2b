/*
 * Draws text, shapes and pictures through SdlPainter and checks the result by reading single
 * output pixels back. An offscreen test opens a frame, draws in 1280 x 720 reference coordinates
 * with y up, ends the frame and then reads the surface, whose rows run down. On the usual 640 x
 * 360 target a reference point (x, y) is therefore output pixel (x / 2, (720 - y) / 2). Other
 * tests cover saved screenshots, the mapping of pointer events in a window, and whether blending
 * in place gives the renderer's pixels. Fonts and the resource root are shared settings, so a test
 * that changes one puts it back before it ends.
 */
#include "RenderFixture.h"

#include "engine/core/Resources.h"
#include "engine/input/SdlInput.h"
#include "engine/render/PixelTexture.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/SdlText.h"
#include "support/TestSupport.h"

#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// A painter straight on a 640 x 360 offscreen target (no runtime needed).
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override { Begin(); }
  // Covers the whole reference screen in an opaque colour. With the default black, Lit() counts
  // just what a test has drawn since.
  void Begin(glm::vec4 background = {0.0f, 0.0f, 0.0f, 1.0f}) {
    target_.BeginFrame();
    painter().FillRect({0.0f, 0.0f}, {1280.0f, 720.0f}, background);
  }
  Engine::SdlPainter& painter() { return target_.Painter(); }
  // Closes the frame before handing out the pixels, so drawing belongs before this call. The
  // surface stays with the target, and the tests do not free it.
  SDL_Surface* End() {
    target_.EndFrame();
    return target_.Surface();
  }
  /// Output pixels (x0..x1, y0..y1, y down) that are not black.
  static int Lit(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    int count = 0;
    // PixelAt() does no bounds check, so the range is cut to the surface here: an x0 of -5 starts
    // at column 0.
    for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) count += RenderTest::PixelAt(s, x, y) != 0 ? 1 : 0;
    }
    return count;
  }

  // Half the reference size: one output pixel stands for 2 x 2 reference pixels.
  Engine::OffscreenTarget target_{640, 360};
};

TEST_F(PainterTest, ChineseAndLatinTextLandsInsideItsBox) {
  Engine::TextStyle style;
  style.size = 40.0f;
  style.align = Engine::TextAlign::Center;
  // Reference box (400..880, 300..420) is output (200..440, 150..210).
  painter().Text("台球 Pool 8", {400.0f, 300.0f}, {880.0f, 420.0f}, style);
  SDL_Surface* s = End();
  const int inside = Lit(s, 200, 150, 440, 210);
  EXPECT_GT(inside, 200);
  // The count over the whole surface can equal the count inside the box only if no pixel outside
  // is lit.
  EXPECT_EQ(Lit(s, 0, 0, 640, 360), inside) << "nothing outside the box";
  const glm::vec2 size = painter().MeasureText("台球 Pool 8", style);
  EXPECT_GT(size.x, 150.0f);
  // The box is 880 - 400 = 480 reference pixels wide, and the measured text has to fit in it.
  EXPECT_LT(size.x, 480.0f);
  EXPECT_GT(size.y, 35.0f);
}

TEST_F(PainterTest, ChineseGlyphsAreRealGlyphsNotMissingBoxes) {
  // A font without the glyphs draws the same empty box for both characters.
  Engine::TextStyle style;
  style.size = 60.0f;
  painter().Text("台", {0.0f, 300.0f}, {200.0f, 420.0f}, style);
  // The same box moved 640 reference pixels to the right, which is 320 output pixels. Both
  // characters thus sit at the same place in their boxes and can be compared pixel by pixel.
  painter().Text("球", {640.0f, 300.0f}, {840.0f, 420.0f}, style);
  SDL_Surface* s = End();
  int differ = 0;
  // The boxes take output rows 150 to 210; ten spare rows on both sides catch strokes that reach a
  // little beyond them.
  for (int y = 140; y < 220; ++y) {
    for (int x = 0; x < 100; ++x) differ += RenderTest::PixelAt(s, x, y) != RenderTest::PixelAt(s, x + 320, y);
  }
  EXPECT_GT(differ, 100);
}

TEST(PainterFonts, WithNoFontTextIsSkippedWithOneLogLineAndTheRestStillDraws) {
  // Text in the right half, a white rectangle over the left half; lit pixels on the right.
  const auto draw = [] {
    // A new target for each run, so the run without fonts does not use the painter that has
    // already drawn this text.
    Engine::OffscreenTarget target(640, 360);
    target.BeginFrame();
    Engine::TextStyle style;
    style.size = 60.0f;
    target.Painter().Text("台球 Pool", {640.0f, 0.0f}, {1280.0f, 720.0f}, style);
    // A second text call in the same frame. Together with the first it shows that a missing font
    // is logged once and not per call.
    target.Painter().Text("again", {640.0f, 0.0f}, {1280.0f, 720.0f}, style);
    target.Painter().FillRect({0.0f, 0.0f}, {640.0f, 720.0f}, glm::vec4(1.0f));
    target.EndFrame();
    EXPECT_EQ(RenderTest::PixelAt(target.Surface(), 100, 100), 0xffffffu) << "shapes still draw";
    int lit = 0;
    // The text box starts at reference x 640, which is output column 320; the white rectangle ends
    // there, so it adds nothing to this count.
    for (int y = 0; y < 360; ++y) {
      for (int x = 320; x < 640; ++x) lit += RenderTest::PixelAt(target.Surface(), x, y) != 0;
    }
    return lit;
  };
  EXPECT_GT(draw(), 100) << "with the standard fonts the text shows";

  Engine::SdlText::SetFontFiles({"/nonexistent/cuehall-font.ttf"});
  TestSupport::LogCapture log;
  EXPECT_EQ(draw(), 0);
  // Taken back before the remaining checks, so the made-up path does not stay in force for tests
  // that run later.
  Engine::SdlText::SetFontFiles({});
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.find("no font could be opened") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("/nonexistent/cuehall-font.ttf"));
}

TEST_F(PainterTest, ClipsIntersectAndOpacitiesMultiply) {
  // Clips and opacities are separate stacks, and both are popped as often as they are pushed. The
  // clips share x 320 to 640 and y 360 to 720; the opacities give 0.5 * 0.5 = 0.25, and white at a
  // quarter is 255 * 0.25 = 63.75, rounded to 64 or 0x40.
  painter().PushClip({0.0f, 0.0f}, {640.0f, 720.0f});
  painter().PushClip({320.0f, 360.0f}, {1280.0f, 720.0f});
  painter().PushOpacity(0.5f);
  painter().PushOpacity(0.5f);
  painter().FillRect({0.0f, 0.0f}, {1280.0f, 720.0f}, glm::vec4(1.0f));
  painter().PopOpacity();
  painter().PopOpacity();
  painter().PopClip();
  painter().PopClip();
  SDL_Surface* s = End();
  // Only reference x 320..640, y 360..720 (output x 160..320, y 0..180) is painted, at a quarter.
  EXPECT_EQ(RenderTest::PixelAt(s, 240, 90), 0x404040u);
  // Three probes outside the shared area. Output (100, 90) is reference x 200, left of the second
  // clip; (400, 90) is x 800, right of the first; (240, 270) is y 180, below the second.
  EXPECT_EQ(RenderTest::PixelAt(s, 100, 90), 0u);
  EXPECT_EQ(RenderTest::PixelAt(s, 400, 90), 0u);
  EXPECT_EQ(RenderTest::PixelAt(s, 240, 270), 0u);
}

TEST_F(PainterTest, ShapesCoverWhatTheySay) {
  painter().FillCircle({200.0f, 200.0f}, 60.0f, glm::vec4(1.0f));
  painter().Ring({600.0f, 200.0f}, 60.0f, 10.0f, glm::vec4(1.0f));
  painter().FillRoundedRect({800.0f, 100.0f}, {1200.0f, 300.0f}, 40.0f, glm::vec4(1.0f));
  painter().Line({100.0f, 500.0f}, {1100.0f, 600.0f}, 12.0f, glm::vec4(1.0f), glm::vec4(1.0f));
  painter().FillPolygon({{100.0f, 650.0f}, {300.0f, 650.0f}, {200.0f, 710.0f}}, glm::vec4(1.0f));
  SDL_Surface* s = End();
  // Turns a reference point into its output pixel, flipping y: (200, 268) becomes (100, 226).
  auto at = [&](float x, float y) {
    return RenderTest::PixelAt(s, static_cast<int>(x / 2), static_cast<int>((720 - y) / 2));
  };
  EXPECT_EQ(at(200, 200), 0xffffffu);  // disc centre
  // 68 from the centre with a radius of 60: the gap of 8 is four output pixels, enough to be clear
  // of a softened edge.
  EXPECT_EQ(at(200, 268), 0u);         // just outside the disc
  EXPECT_EQ(at(600, 200), 0u);         // a ring is hollow
  // Exactly at the given radius, to the right of the centre, where the band must be fully white.
  EXPECT_EQ(at(660, 200), 0xffffffu);
  EXPECT_EQ(at(1000, 200), 0xffffffu);  // rounded rectangle
  // The corner arc has its centre at (840, 140). The probe is 38 away on both axes, about 53.7 in
  // a straight line, which is more than the radius of 40.
  EXPECT_EQ(at(802, 102), 0u);          // its corner is cut
  EXPECT_EQ(at(600, 550), 0xffffffu);   // the middle of the line
  // 20 above the middle of a line that is 12 wide, so well beyond its half width of 6.
  EXPECT_EQ(at(600, 570), 0u);
  EXPECT_EQ(at(200, 670), 0xffffffu);  // triangle
  // At y 700 the triangle has narrowed to about x 183 to 217, so x 120 is outside it although it
  // is within the base.
  EXPECT_EQ(at(120, 700), 0u);
}

TEST_F(PainterTest, AMissingOrBrokenPictureIsNullWithOneLogLine) {
  TestSupport::TempDir dir;
  {
    // The inner block closes the stream, so the junk is on disk before the painter tries to load
    // it.
    std::ofstream junk(dir.Path() / "Broken.png");
    junk << "this is not a picture";
  }
  const auto oldRoot = Engine::Resources::Root();
  Engine::Resources::SetRoot(dir.Path());
  TestSupport::LogCapture log;
  EXPECT_EQ(painter().LoadTexture("Images/Nowhere"), nullptr);
  // The repeated request must return null again without adding a second log line; the count below
  // checks that.
  EXPECT_EQ(painter().LoadTexture("Images/Nowhere"), nullptr);
  EXPECT_EQ(painter().LoadTexture("Broken"), nullptr);
  // The root is shared by the whole program, so it is restored before the checks that follow.
  Engine::Resources::SetRoot(oldRoot);
  int nowhere = 0;
  for (const auto& line : log.Lines()) nowhere += line.find("Images/Nowhere") != std::string::npos ? 1 : 0;
  EXPECT_EQ(nowhere, 1) << "a missing picture is reported once";
  EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(PainterTest, PicturesLoadFromResourcesAndFromBytes) {
  TestSupport::TempDir dir;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 0, 0));
  std::filesystem::create_directories(dir.Path() / "Images");
  // Saved under the resource root as Images/Red.png, while LoadTexture() is given the name without
  // its extension.
  ASSERT_EQ(IMG_SavePNG(picture, (dir.Path() / "Images" / "Red.png").string().c_str()), 0);
  SDL_FreeSurface(picture);
  const auto oldRoot = Engine::Resources::Root();
  Engine::Resources::SetRoot(dir.Path());
  auto loaded = painter().LoadTexture("Images/Red");
  // Restored before the ASSERT below, which would leave the test at once and keep the temporary
  // folder as the root.
  Engine::Resources::SetRoot(oldRoot);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Width(), 8);
  EXPECT_EQ(loaded->Height(), 4);

  std::ifstream in(dir.Path() / "Images" / "Red.png", std::ios::binary);
  // The extra parentheses around the first iterator matter: without them C++ reads this line as
  // the declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = Engine::DecodePicture(bytes);
  ASSERT_NE(decoded, nullptr);
  // The 8 x 4 picture is stretched over the lower left quarter of the screen, output x 0 to 320
  // and y 180 to 360, so the probe at (100, 300) lies inside it.
  painter().Image(*decoded, {0.0f, 0.0f}, {640.0f, 360.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(RenderTest::PixelAt(End(), 100, 300), 0xff0000u);
}

class Screenshot : public RenderFixture {};

TEST_F(Screenshot, IsWrittenAsAReadablePngOfTheFrame) {
  AddCamera({0.2f, 0.4f, 0.6f, 1.0f});
  TestSupport::TempDir dir;
  const std::string path = dir / "shot.png";
  // No Draw() comes first: the call itself has to bring about the frame that it saves.
  ASSERT_TRUE(Engine::RenderSystem::Get().SaveScreenshot(path));
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr);
  // PixelAt() reads 32-bit XRGB pixels, and a loaded PNG may have another layout. The conversion
  // makes a second surface, so both are freed below.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_XRGB8888, 0);
  EXPECT_EQ(pixels->w, kWidth);
  EXPECT_EQ(pixels->h, kHeight);
  // The camera's background in bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 0x33, 0x66
  // and 0x99.
  EXPECT_EQ(RenderTest::PixelAt(pixels, 10, 10), 0x336699u);
  SDL_FreeSurface(pixels);
  SDL_FreeSurface(shot);

  TestSupport::LogCapture log;
  // The folders in this path do not exist, so the save must return false and name the file in the
  // log.
  EXPECT_FALSE(Engine::RenderSystem::Get().SaveScreenshot((dir.Path() / "no" / "such" / "folder.png").string()));
  EXPECT_TRUE(log.Contains("folder.png"));
}

TEST(WindowTarget, PointerEventsMapToTheDrawnReferenceScreen) {
  // The dummy video driver gives a real window with a software renderer.
  Engine::WindowTarget window("test", 1920, 1200);
  window.BeginFrame();
  const Engine::Viewport& drawn = window.OutputViewport();
  // The smaller of 1920 / 1280 = 1.5 and 1200 / 720 = 1.67 fits the screen into the window. It is
  // then 1080 high, and the 120 rows left over make two bars of 60.
  EXPECT_FLOAT_EQ(drawn.scale, 1.5f);
  EXPECT_FLOAT_EQ(drawn.offsetY, 60.0f);  // letter-boxed top and bottom
  window.Painter().FillRect({0.0f, 0.0f}, {1280.0f, 720.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  // Read while the frame is still open. The surface holds just the drawn 1920 x 1080 part, so its
  // first pixel is red and not a bar; the caller frees it.
  SDL_Surface* frame = window.ReadFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->w, 1920);
  EXPECT_EQ(frame->h, 1080);
  EXPECT_EQ(RenderTest::PixelAt(frame, 0, 0), 0xff0000u);
  SDL_FreeSurface(frame);
  window.EndFrame();

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window.Window());
  motion.motion.x = 960;
  motion.motion.y = 60 + 270;  // a quarter down the drawn screen
  SDL_PushEvent(&motion);
  std::vector<Engine::InputEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Engine::TranslateSdlEvent(e, window.InputViewport(), events);
  // Other events waiting in SDL's queue go through the translator too, and none of them may add an
  // input event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FLOAT_EQ(events[0].position.x, 640.0f);
  // 270 of 1080 rows down is a quarter from the top. With y up that is three quarters of 720, or
  // 540; across, 960 / 1.5 = 640.
  EXPECT_FLOAT_EQ(events[0].position.y, 540.0f);
}

}  // namespace

namespace {

/// Two painters on two offscreen targets: one blends translucent fills itself, the other leaves
/// them to the renderer. Every pixel must come out the same.
TEST(PainterDirectBlend, TranslucentFillsBlendExactlyAsTheRendererDoes) {
  Engine::OffscreenTarget direct(640, 360);
  Engine::OffscreenTarget renderer(640, 360);
  // Without a direct surface this painter leaves the blending to the renderer; the other target
  // keeps its default.
  renderer.Painter().SetDirectSurface(nullptr);
  const auto draw = [](Engine::SdlPainter& p) {
    // A background with every channel value, then translucent rectangles, rounded ones and a
    // clipped one over it and over each other.
    for (int i = 0; i < 64; ++i) {
      const float v = static_cast<float>(i) / 63.0f;
      // 64 strips of 20 reference pixels fill the 1280. Red rises, green falls and blue runs
      // through its range seven times, so the blends meet many different colours.
      p.FillRect({i * 20.0f, 0.0f}, {i * 20.0f + 20.0f, 720.0f}, {v, 1.0f - v, std::fmod(v * 7.0f, 1.0f), 1.0f});
    }
    // Alphas near the ends make rounding visible: 0.01 is about 2.55 of 255 and 0.996 about
    // 253.98. The tiny rectangle has odd coordinates, so its edges fall halfway between output
    // pixels (101 / 2 = 50.5).
    const struct {
      glm::vec2 min, max;
      glm::vec4 color;
      float radius;
    } cases[] = {
        {{10, 10}, {700, 400}, {0.07f, 0.11f, 0.16f, 0.9f}, 0.0f},     // a dark panel
        {{300, 200}, {1270, 710}, {1.0f, 1.0f, 1.0f, 0.5f}, 24.0f},    // a rounded, half-white one
        {{-50, -50}, {1330, 770}, {0.95f, 0.82f, 0.29f, 0.01f}, 0.0f}, // off the screen on every side
        {{101, 333}, {103, 335}, {0.2f, 0.9f, 0.4f, 0.996f}, 0.0f},    // tiny, nearly opaque
    };
    for (const auto& c : cases) {
      if (c.radius > 0.0f) {
        p.FillRoundedRect(c.min, c.max, c.radius, c.color);
      } else {
        p.FillRect(c.min, c.max, c.color);
      }
    }
    p.PushClip({200, 100}, {900, 300});
    p.FillRect({0, 0}, {1280, 720}, {0.5f, 0.1f, 0.9f, 0.3f});
    p.PopClip();
  };
  for (Engine::OffscreenTarget* target : {&direct, &renderer}) {
    target->BeginFrame();
    draw(target->Painter());
    target->EndFrame();
  }
  int differing = 0;
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Compared without tolerance: a single channel off by one counts as a difference.
      differing += RenderTest::PixelAt(direct.Surface(), x, y) != RenderTest::PixelAt(renderer.Surface(), x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(PainterLargeShapes, LargeDiscsAndEllipsesAreFilledWithSoftEdges) {
  // Larger than the exact pictures: a disc of radius 500 reference pixels (250 output pixels
  // here) and a wide ellipse (radii 300 x 35 output pixels), blended in place on the surface and
  // drawn by the renderer from a picture.
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "blended in place" : "by the renderer");
    Engine::OffscreenTarget target(640, 360);
    if (!direct) target.Painter().SetDirectSurface(nullptr);
    target.BeginFrame();
    Engine::SdlPainter& painter = target.Painter();
    painter.FillRect({0.0f, 0.0f}, {1280.0f, 720.0f}, {0, 0, 0, 1});
    // The disc is centred on output (320, 180) and is taller than the 360 rows, so its top and
    // bottom are cut off by the screen.
    painter.FillCircle({640, 360}, 500.0f, {1, 1, 1, 1});
    painter.FillEllipse({40, 60}, {1240, 200}, {0.0f, 0.0f, 1.0f, 1.0f});
    target.EndFrame();
    SDL_Surface* s = target.Surface();
    EXPECT_EQ(RenderTest::PixelAt(s, 320, 100), 0xffffffu) << "the centre";
    EXPECT_EQ(RenderTest::PixelAt(s, 320 + 240, 180), 0xffffffu) << "inside the rim";
    EXPECT_EQ(RenderTest::PixelAt(s, 320 + 260, 180), 0u) << "outside the rim";
    // 172 on both axes is about 243 from the centre, inside the radius of 250. The next probe, 185
    // across and 180 up, is about 258 away and outside, though a square of that size would contain
    // both.
    EXPECT_EQ(RenderTest::PixelAt(s, 320 + 172, 180 - 172), 0xffffffu) << "round, not square";
    EXPECT_EQ(RenderTest::PixelAt(s, 320 + 185, 180 - 180), 0u);
    // The ellipse, around (320, 295).
    EXPECT_EQ(RenderTest::PixelAt(s, 36, 295), 0x0000ffu);
    EXPECT_EQ(RenderTest::PixelAt(s, 600, 295), 0x0000ffu) << "near its end, clear of the disc";
    // 280 of the 300 across, the ellipse is still 35 * sqrt(1 - (280 / 300)^2), about 12.6 rows,
    // high on either side of its middle. This probe is 19 rows up.
    EXPECT_EQ(RenderTest::PixelAt(s, 600, 276), 0u) << "narrower near its end";
    EXPECT_EQ(RenderTest::PixelAt(s, 14, 295), 0u);
    // A soft rim: grey pixels between white and black along the disc's edge (its visible part is
    // over 600 pixels long), and no hole inside.
    int soft = 0;
    // Stops at row 250 because the ellipse begins at row 260 and its blue edge must not enter the
    // count.
    for (int y = 0; y < 250; ++y) {
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = RenderTest::PixelAt(s, x, y);
        soft += p != 0u && p != 0xffffffu && (p & 0xffu) == ((p >> 16) & 0xffu) ? 1 : 0;
      }
    }
    EXPECT_GE(soft, 300);
    int holes = 0;
    // Row 60 is 120 above the centre, where the disc reaches about 219 to either side, so 200
    // stays clear of the soft rim.
    for (int x = 320 - 200; x < 320 + 200; ++x) holes += RenderTest::PixelAt(s, x, 60) != 0xffffffu ? 1 : 0;
    EXPECT_EQ(holes, 0);
  }
}

}  // namespace
