#include "engine/render/PixelTexture.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::PixelTexture;

TEST(PixelTexture, EncodedPicturesDecodeWithoutARendererAndGarbageIsRefused) {
  // Alpha survives the trip: icons are transparent around the ball.
  const PixelTexture original(3, 2, {0xffff0000u, 0x8000ff00u, 0x00000000u, 0xff0000ffu, 0xffffffffu, 0x40102030u});
  std::string error;
  const auto decoded = Engine::DecodePicture(Engine::EncodePng(original), &error);
  ASSERT_NE(decoded, nullptr) << error;
  EXPECT_EQ(decoded->Width(), 3);
  EXPECT_EQ(decoded->Height(), 2);
  EXPECT_EQ(decoded->Pixels(), original.Pixels());

  for (const std::string& bytes : {std::string(), std::string("<html>login</html>"),
                                  Engine::EncodePng(original).substr(0, 40)}) {
    error.clear();
    EXPECT_EQ(Engine::DecodePicture(bytes, &error), nullptr) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

TEST(PixelTexture, EveryPainterDrawsItWithItsOwnCopy) {
  // A picture decoded once (a download) can be shown in the window and in a screenshot alike.
  const auto picture = std::make_shared<PixelTexture>(2, 2, std::vector<uint32_t>(4, 0xff20c040u));
  Engine::OffscreenTarget first(1280, 720), second(1280, 720);
  for (int pass = 0; pass < 2; ++pass) {
    for (Engine::OffscreenTarget* target : {&first, &second}) {
      SCOPED_TRACE(pass);
      target->BeginFrame();
      target->Painter().FillRect({0, 0}, {1280, 720}, {0, 0, 0, 1});
      target->Painter().Image(*picture, {100, 100}, {200, 200});
      target->EndFrame();
      // Reference pixels map one to one; y runs up on the reference screen and down in the output.
      EXPECT_EQ(RenderTest::PixelAt(target->Surface(), 150, 720 - 150), 0x20c040u);
      EXPECT_EQ(RenderTest::PixelAt(target->Surface(), 250, 720 - 150), 0x000000u);
    }
  }
}

}  // namespace
