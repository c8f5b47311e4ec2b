#include "engine/render/PixelTexture.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderFixture.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

/// A JPEG of a small grey picture, written by SDL_image.
std::string SmallJpeg() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(surface, nullptr, 0xff808080u);
  std::string bytes;
  TestSupport::TempDir dir;
  const std::string path = (dir.Path() / "small.jpg").string();
  if (IMG_SaveJPG(surface, path.c_str(), 90) == 0) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  SDL_FreeSurface(surface);
  return bytes;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value & 0xff);
}

TEST(PixelTexture, APictureAnnouncingAHugeSizeIsRefusedBeforeDecoding) {
  // A few bytes may announce 20000 x 20000 pixels (1.6 GB decoded): refused from the header.
  const PixelTexture small(3, 2, std::vector<uint32_t>(6, 0xff336699u));
  std::string png = Engine::EncodePng(small);
  PutBigEndian(png, 16, 20000, 4);
  PutBigEndian(png, 20, 20000, 4);
  std::string error;
  EXPECT_EQ(Engine::DecodePicture(png, &error), nullptr);
  EXPECT_NE(error.find("20000x20000"), std::string::npos) << error;

  std::string jpeg = SmallJpeg();
  ASSERT_FALSE(jpeg.empty());
  const auto decoded = Engine::DecodePicture(jpeg, &error);
  ASSERT_NE(decoded, nullptr) << error;
  EXPECT_EQ(decoded->Width(), 16);
  EXPECT_EQ(decoded->Height(), 8);
  const size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  PutBigEndian(jpeg, frame + 5, 20000, 2);
  PutBigEndian(jpeg, frame + 7, 20000, 2);
  error.clear();
  EXPECT_EQ(Engine::DecodePicture(jpeg, &error), nullptr);
  EXPECT_NE(error.find("20000x20000"), std::string::npos) << error;

  // Formats other than PNG and JPEG are not taken from the network at all.
  EXPECT_EQ(Engine::DecodePicture(std::string("BM") + std::string(60, '\0'), &error), nullptr);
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
