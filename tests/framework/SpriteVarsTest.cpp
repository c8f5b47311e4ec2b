#include "engine/core/JsonGlm.h"
#include "engine/core/Resources.h"
#include "engine/render/PixelTexture.h"
#include "framework/util/SpriteVars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

/// The table scene's ball colours and kinds, by number.
struct TableBall {
  glm::vec4 color;
  bool stripe;
};
std::map<int, TableBall> TableBalls() {
  std::map<int, TableBall> balls;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
    for (const auto& c : object.value("components", nlohmann::json::array())) {
      if (c.value("type", "") == "SphereRenderer" && c.value("number", 0) > 0) {
        balls[c["number"].get<int>()] = {c["color"].get<glm::vec4>(), c.value("stripe", false)};
      }
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
  };
  for (const auto& root : Engine::Resources::LoadJson("Scenes/Game").at("objects")) walk(root);
  return balls;
}

glm::vec4 Colour(uint32_t argb) {
  return glm::vec4((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, argb >> 24) / 255.0f;
}
float Distance(glm::vec4 a, glm::vec4 b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

TEST(SpriteVars, FifteenBallIconsLoadAndMatchTheTablesBalls) {
  SpriteVars::Unload();
  const SpriteVars* vars = SpriteVars::GetInstance();
  EXPECT_EQ(SpriteVars::GetInstance(), vars) << "loaded once";
  ASSERT_EQ(vars->BallsIcon.size(), 15u);
  const auto table = TableBalls();
  const glm::vec4 white(0.98f, 0.97f, 0.93f, 1.0f);

  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("ball " + std::to_string(n));
    const auto* icon = dynamic_cast<const Engine::PixelTexture*>(vars->BallsIcon[n - 1].get());
    ASSERT_NE(icon, nullptr) << vars->BallsIconPaths[n - 1];
    ASSERT_EQ(icon->Width(), 64);
    ASSERT_EQ(icon->Height(), 64);
    EXPECT_EQ(icon->PixelAt(0, 0) >> 24, 0u) << "transparent around the ball";
    EXPECT_EQ(icon->PixelAt(32, 32) >> 24, 255u);

    // Left of the number disc is the ball's colour (the band's, on a stripe ball); above the
    // band a stripe ball is white.
    const TableBall& ball = table.at(n);
    EXPECT_LT(Distance(Colour(icon->PixelAt(8, 32)), ball.color), 0.2f);
    const glm::vec4 top = Colour(icon->PixelAt(32, 9));
    EXPECT_LT(Distance(top, ball.stripe ? white : ball.color), 0.2f);
    // The number sits in a white disc in the middle: much of the disc is white around its digits.
    int inDisc = 0, whiteInDisc = 0;
    for (int y = 14; y <= 50; ++y) {
      for (int x = 14; x <= 50; ++x) {
        if ((x - 32) * (x - 32) + (y - 32) * (y - 32) > 17 * 17) continue;
        ++inDisc;
        whiteInDisc += Distance(Colour(icon->PixelAt(x, y)), white) < 0.15f ? 1 : 0;
      }
    }
    EXPECT_GT(whiteInDisc, inDisc / 3);
  }
}

}  // namespace
