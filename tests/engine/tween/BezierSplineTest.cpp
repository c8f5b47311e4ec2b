/*
 * Checks cubic curves chained through shared anchors, both evaluated at known points and read from
 * JSON.
 */
#include "engine/tween/BezierSpline.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

TEST(BezierSplineTest, PassesEachAnchorAtAnEqualShareOfProgress) {
  // Two segments: an arch up and over, then a straight run along x.
  const Engine::BezierSpline spline({{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {5, 0, 0}, {7, 0, 0}, {8, 0, 0}});
  // Neighbouring segments share an anchor, so n segments take 3n + 1 points: seven make two.
  EXPECT_EQ(spline.SegmentCount(), 2);
  EXPECT_EQ(spline.Evaluate(0.0f), glm::vec3(0, 0, 0));
  EXPECT_EQ(spline.Evaluate(0.5f), glm::vec3(4, 0, 0));
  EXPECT_EQ(spline.Evaluate(1.0f), glm::vec3(8, 0, 0));
  EXPECT_EQ(spline.Evaluate(2.0f), glm::vec3(8, 0, 0)) << "clamped";
  // This is s = 0.5 in the first segment, with weights 1/8, 3/8, 3/8, 1/8: x = (12 + 4) / 8, y =
  // (12 + 12) / 8.
  const glm::vec3 top = spline.Evaluate(0.25f);  // the arch's middle: (2, 3)
  EXPECT_NEAR(top.x, 2.0f, 1e-5f);
  EXPECT_NEAR(top.y, 3.0f, 1e-5f);
}

TEST(BezierSplineTest, ReadsJsonAndRejectsAWrongNumberOfPoints) {
  const auto spline = nlohmann::json::parse(R"({"points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0]]})").get<Engine::BezierSpline>();
  EXPECT_EQ(spline.Evaluate(0.5f), glm::vec3(1.5f, 0, 0));
  // One segment already needs four points.
  EXPECT_THROW(nlohmann::json::parse("[[0,0,0],[1,0,0],[2,0,0]]").get<Engine::BezierSpline>(), std::invalid_argument);
  EXPECT_THROW(nlohmann::json::parse(R"({"pts": []})").get<Engine::BezierSpline>(), std::invalid_argument);
}

}  // namespace
