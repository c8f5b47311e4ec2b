// The balls at the table's own size: 1280 x 720 with the table camera's 40 pixels per unit, so
// a ball of radius 0.28 is 22 pixels across.

#include "RenderFixture.h"

#include "engine/render/SphereRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using RenderTest::Channel;
using RenderTest::PixelAt;

constexpr float kRadius = 0.28f;
constexpr float kPixelsPerUnit = 40.0f;
const glm::vec4 kCloth{0.10f, 0.44f, 0.55f, 1.0f};

int Luma(uint32_t p) { return (Channel(p, 16) * 3 + Channel(p, 8) * 6 + Channel(p, 0)) / 10; }

class BallAtTableSize : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::make_unique<Engine::Runtime>();
    target_ = std::make_shared<Engine::OffscreenTarget>(1280, 720);
    Engine::RenderSystem::Get().SetTarget(target_);
    Engine::GameObject* eye = runtime_->NewGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 30.0f, 0.0f});
    eye->GetTransform().SetRotation(Engine::Math::Euler(90.0f, 90.0f, 0.0f));
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->orthographicSize = 360.0f / kPixelsPerUnit;
    camera->backgroundColor = kCloth;
  }

  Engine::SphereRenderer* AddBall(int number, glm::vec4 color, bool stripe) {
    Engine::GameObject* o = runtime_->NewGameObject("Ball");
    o->GetTransform().SetPosition({0.0f, kRadius, 0.0f});
    auto* ball = o->AddComponent<Engine::SphereRenderer>();
    ball->radius = kRadius;
    ball->color = color;
    ball->number = number;
    ball->stripe = stripe;
    return ball;
  }

  SDL_Surface* Draw() {
    Engine::RenderSystem::Get().DrawFrame();
    target_->EndFrame();
    return target_->Surface();
  }

  std::unique_ptr<Engine::Runtime> runtime_;
  std::shared_ptr<Engine::OffscreenTarget> target_;
};

struct NumberCase {
  int number;
  glm::vec4 color;
};

class NumberAtTableSize : public BallAtTableSize, public ::testing::WithParamInterface<NumberCase> {};

// Dark ink on the light disc, at least 10 pixels tall, whole (not narrowed past reading), on
// solids and stripes alike: the dark bands of 10, 12 and 15 used to swallow their numbers.
TEST_P(NumberAtTableSize, ReadsDarkOnLightAndAtLeastTenPixelsTall) {
  const NumberCase& c = GetParam();
  AddBall(c.number, c.color, c.number > 8);
  SDL_Surface* s = Draw();
  const int cx = 640;
  const int cy = 360;
  const int reach = static_cast<int>(0.56f * kRadius * kPixelsPerUnit);  // well inside the disc
  int top = 1000, bottom = -1000, left = 1000, right = -1000, darkest = 255;
  int lightSum = 0, lightCount = 0;
  for (int y = -reach; y <= reach; ++y) {
    for (int x = -reach; x <= reach; ++x) {
      if (x * x + y * y > reach * reach) continue;
      const int luma = Luma(PixelAt(s, cx + x, cy + y));
      darkest = std::min(darkest, luma);
      if (luma < 110) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      } else if (luma > 170) {
        lightSum += luma;
        ++lightCount;
      }
    }
  }
  ASSERT_LE(top, bottom) << "no ink on ball " << c.number;
  EXPECT_GE(bottom - top + 1, 10) << "ink height of " << c.number;
  EXPECT_GE(right - left + 1, c.number >= 10 ? 7 : 2) << "ink width of " << c.number;
  EXPECT_LT(darkest, 70) << c.number;
  ASSERT_GT(lightCount, 0);
  EXPECT_GT(lightSum / lightCount, 200) << "the disc around the number of " << c.number;
}

INSTANTIATE_TEST_SUITE_P(, NumberAtTableSize,
                         ::testing::Values(NumberCase{1, {0.98f, 0.76f, 0.10f, 1}}, NumberCase{8, {0.07f, 0.07f, 0.08f, 1}},
                                           NumberCase{7, {0.55f, 0.12f, 0.14f, 1}}, NumberCase{10, {0.10f, 0.30f, 0.80f, 1}},
                                           NumberCase{11, {0.86f, 0.13f, 0.13f, 1}}, NumberCase{12, {0.42f, 0.20f, 0.62f, 1}},
                                           NumberCase{15, {0.55f, 0.12f, 0.14f, 1}}));

TEST_F(BallAtTableSize, StripeEdgesStepThroughInBetweenShades) {
  Engine::SphereRenderer* ball = AddBall(10, {0.10f, 0.30f, 0.80f, 1.0f}, true);
  // Discs on the rim (no number in view) and the band's edges slanting across the face.
  ball->GetTransform().SetRotation(Engine::Math::AngleAxis(35.0f, {0.0f, 0.0f, 1.0f}) *
                                   Engine::Math::AngleAxis(90.0f, {1.0f, 0.0f, 0.0f}));
  SDL_Surface* s = Draw();
  // Down each column, where white turns to blue within two pixels, the pixel between is a
  // shade between the two (a jagged edge has none).
  const int reach = static_cast<int>(0.8f * kRadius * kPixelsPerUnit);
  int edges = 0;
  int soft = 0;
  for (int x = -reach; x <= reach; ++x) {
    for (int y = -reach; y + 2 <= reach; ++y) {
      if (x * x + y * y > reach * reach || x * x + (y + 2) * (y + 2) > reach * reach) continue;
      const int a = Luma(PixelAt(s, 640 + x, 360 + y));
      const int m = Luma(PixelAt(s, 640 + x, 360 + y + 1));
      const int b = Luma(PixelAt(s, 640 + x, 360 + y + 2));
      if (std::abs(a - b) < 100) continue;
      ++edges;
      if (std::min(std::abs(m - a), std::abs(m - b)) >= 20) ++soft;
      y += 2;
    }
  }
  ASSERT_GE(edges, 6) << "the band's edges are in view";
  EXPECT_GE(soft * 4, edges * 3) << soft << " of " << edges << " edge crossings are soft";
}

TEST_F(BallAtTableSize, LitFromTheTopLeftWithASoftShadowOnTheCloth) {
  AddBall(0, {0.86f, 0.13f, 0.13f, 1.0f}, false);
  SDL_Surface* s = Draw();
  const int r = static_cast<int>(kRadius * kPixelsPerUnit);
  const int highlight = Luma(PixelAt(s, 640 - r / 3, 360 - r / 3));
  const int middle = Luma(PixelAt(s, 640, 360));
  const int shade = Luma(PixelAt(s, 640 + 2 * r / 3, 360 + 2 * r / 3));
  EXPECT_GT(highlight, middle + 30);
  EXPECT_LT(shade, middle - 10);
  // The shadow falls beyond the bottom-right rim, not the top-left one, and fades out.
  const int cloth = Luma(PixelAt(s, 640, 360 - 3 * r));
  EXPECT_LT(Luma(PixelAt(s, 640 + 4 * r / 5, 360 + 4 * r / 5)), cloth - 10);
  EXPECT_NEAR(Luma(PixelAt(s, 640 - 4 * r / 5, 360 - 4 * r / 5)), cloth, 3);
  EXPECT_NEAR(Luma(PixelAt(s, 640 + 2 * r, 360 + 2 * r)), cloth, 3);
}

}  // namespace
