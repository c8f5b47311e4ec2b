// Ray casts, sphere casts and overlap tests.

#include "engine/physics/PhysicsTestTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PhysicsTest;

constexpr double kTolerance = 1e-12;

void ExpectVec(const glm::dvec3& actual, const glm::dvec3& expected, double tolerance = kTolerance) {
  EXPECT_NEAR(glm::length(actual - expected), 0.0, tolerance)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

class PhysicsQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    BodyDef ballDef = Ball({0.0, kRadius, 0.0});
    ballDef.layer = 1;
    ball = world.CreateBody(ballDef);
    BodyDef wallDef = BodyDef::StaticBox({0.25, 0.2, 3.0}, {3.0, 0.2, 0.0});
    wallDef.layer = 2;
    wall = world.CreateBody(wallDef);
    // A cushion turned 45 degrees about the vertical.
    BodyDef jawDef = BodyDef::StaticBox({0.5, 0.2, 0.1}, {-3.0, 0.2, 0.0});
    jawDef.rotation = glm::angleAxis(glm::radians(45.0), glm::dvec3(0.0, 1.0, 0.0));
    jaw = world.CreateBody(jawDef);
    BodyDef pocketDef = BodyDef::StaticBox({0.5, 0.5, 0.5}, {0.0, 0.3, 4.0});
    pocketDef.isTrigger = true;
    pocket = world.CreateBody(pocketDef);
  }
  World world;
  BodyId ball, wall, jaw, pocket;
};

TEST_F(PhysicsQuery, RayHitsSphereAndBoxesWherePredicted) {
  auto hit = world.RayCast({0.0, kRadius, -5.0}, {0.0, 0.0, 2.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ball);
  ExpectVec(hit->point, {0.0, kRadius, -kRadius});
  ExpectVec(hit->normal, {0.0, 0.0, -1.0});
  EXPECT_NEAR(hit->distance, 5.0 - kRadius, kTolerance);

  // Off-centre: the point lies on the sphere and the normal is radial.
  double offset = 0.2;
  hit = world.RayCast({offset, kRadius, -5.0}, {0.0, 0.0, 1.0}, 100.0);
  ASSERT_TRUE(hit);
  double depth = std::sqrt(kRadius * kRadius - offset * offset);
  ExpectVec(hit->point, {offset, kRadius, -depth});
  ExpectVec(hit->normal, glm::dvec3(offset, 0.0, -depth) / kRadius);

  hit = world.RayCast({0.0, 0.3, 1.0}, {1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  ExpectVec(hit->point, {2.75, 0.3, 1.0});
  ExpectVec(hit->normal, {-1.0, 0.0, 0.0});

  // The rotated box: its +z face (normal (sin 45, 0, cos 45)) faces a ray coming along -x.
  hit = world.RayCast({-1.0, 0.3, 0.0}, {-1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, jaw);
  double s = std::sqrt(0.5);
  ExpectVec(hit->normal, {s, 0.0, s});
  EXPECT_NEAR(hit->point.x, -3.0 + 0.1 / s, 1e-12);  // the face plane crosses z = 0 there
  EXPECT_NEAR(hit->distance, 2.0 - 0.1 / s, 1e-12);
}

TEST_F(PhysicsQuery, RaysSkipMaskedTriggersStartsInsideAndTheIgnoredBody) {
  EXPECT_FALSE(world.RayCast({0.0, kRadius, -5.0}, {0.0, 0.0, 1.0}, 100.0, 1u << 2));
  EXPECT_FALSE(world.RayCast({0.0, kRadius, -5.0}, {0.0, 0.0, 1.0}, 4.0));  // too short

  // From the ball's centre (as the aiming guide casts) the ball itself is not hit.
  auto hit = world.RayCast({0.0, kRadius, 0.0}, {1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  // Nor from a point on its surface, along the tangent.
  hit = world.RayCast({0.0, kRadius, kRadius}, {1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);

  QueryFilter skipBall;
  skipBall.ignore = ball;
  hit = world.RayCast({0.0, kRadius, -5.0}, {0.0, 0.0, 1.0}, 100.0, skipBall);
  EXPECT_FALSE(hit);  // the trigger behind it is not seen either

  QueryFilter triggers;
  triggers.includeTriggers = true;
  triggers.ignore = ball;
  hit = world.RayCast({0.0, kRadius, -5.0}, {0.0, 0.0, 1.0}, 100.0, triggers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, pocket);
  EXPECT_NEAR(hit->distance, 8.5, kTolerance);
}

TEST_F(PhysicsQuery, BallSizedProbeFindsTheGhostBallPosition) {
  // Straight at the ball: the probe stops with the centres two radii apart.
  auto hit = world.SphereCast({0.0, kRadius, -5.0}, kRadius, {0.0, 0.0, 1.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ball);
  EXPECT_NEAR(hit->distance, 5.0 - 2.0 * kRadius, kTolerance);
  ExpectVec(hit->centre, {0.0, kRadius, -2.0 * kRadius});
  ExpectVec(hit->point, {0.0, kRadius, -kRadius});
  ExpectVec(hit->normal, {0.0, 0.0, -1.0});

  // A cut: the probe passing 0.4 to the side still clips the ball.
  hit = world.SphereCast({0.4, kRadius, -5.0}, kRadius, {0.0, 0.0, 1.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ball);
  double along = std::sqrt(4.0 * kRadius * kRadius - 0.16);
  ExpectVec(hit->centre, {0.4, kRadius, -along});
  EXPECT_NEAR(glm::length(hit->point - world.GetPosition(ball)), kRadius, kTolerance);
  EXPECT_NEAR(glm::length(hit->point - hit->centre), kRadius, kTolerance);

  // A box: the probe stops one radius short of the face.
  hit = world.SphereCast({0.0, 0.3, 1.0}, kRadius, {1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_NEAR(hit->distance, 2.75 - kRadius - 0.0, kTolerance);
  ExpectVec(hit->point, {2.75, 0.3, 1.0});

  // From the ball's own centre the ball is skipped; touching at the start and moving in
  // counts as a hit at distance zero.
  hit = world.SphereCast({0.0, kRadius, 0.0}, kRadius, {1.0, 0.0, 0.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  hit = world.SphereCast({0.0, kRadius, -2.0 * kRadius}, kRadius, {0.0, 0.0, 1.0}, 100.0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ball);
  EXPECT_EQ(hit->distance, 0.0);
  hit = world.SphereCast({0.0, kRadius, -2.0 * kRadius}, kRadius, {0.0, 0.0, -1.0}, 3.0);
  EXPECT_FALSE(hit);
}

TEST_F(PhysicsQuery, OverlapAtExactlyTheContactDistanceCounts) {
  // Another ball exactly touching: centres 2r apart.
  auto found = world.OverlapSphere({2.0 * kRadius, kRadius, 0.0}, kRadius);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], ball);
  EXPECT_TRUE(world.CheckSphere({2.0 * kRadius, kRadius, 0.0}, kRadius));
  EXPECT_FALSE(world.CheckSphere({2.0 * kRadius + 1e-9, kRadius, 0.0}, kRadius));

  // Exactly touching the wall's face (x = 2.75).
  EXPECT_TRUE(world.CheckSphere({2.5, 0.2, 0.0}, 0.25, 1u << 2));
  EXPECT_FALSE(world.CheckSphere({2.5 - 1e-9, 0.2, 0.0}, 0.25, 1u << 2));
  EXPECT_FALSE(world.CheckSphere({2.5, 0.2, 0.0}, 0.25, 1u << 1));  // wrong layer

  // Triggers only when asked for.
  EXPECT_FALSE(world.CheckSphere({0.0, 0.3, 4.0}, 0.1));
  QueryFilter triggers;
  triggers.includeTriggers = true;
  EXPECT_TRUE(world.CheckSphere({0.0, 0.3, 4.0}, 0.1, triggers));

  // Several hits come back in body order.
  found = world.OverlapSphere({0.0, 0.2, 0.0}, 10.0);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], ball);
  EXPECT_EQ(found[1], wall);
  EXPECT_EQ(found[2], jaw);
}

}  // namespace
