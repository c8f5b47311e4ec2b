// A ball on the felt against the closed forms of sliding friction, rolling resistance and
// spin decay.

#include "engine/physics/PhysicsTestTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PhysicsTest;

// A felt far larger than any distance rolled here, no cushions.
struct OpenFelt {
  explicit OpenFelt(const FeltDef& felt = {}) {
    WorldDef def;
    def.felt = felt;
    world = World(def);
    BodyDef cloth = BodyDef::StaticBox({200.0, 0.5, 200.0}, {0.0, -0.5, 0.0});
    cloth.material.bounciness = 0.5;
    world.CreateBody(cloth);
  }
  double g() const { return -world.GetGravity().y; }
  void Run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) world.Step(kStep);
  }
  World world;
};

struct RollCase {
  double speed;
};
class PhysicsRolling : public ::testing::TestWithParam<RollCase> {};

TEST_P(PhysicsRolling, StopsExactlyAtTheClosedFormDistance) {
  OpenFelt felt;
  double v = GetParam().speed;
  BodyDef def = Ball({0.0, kRadius, 0.0});
  def.velocity = {0.0, 0.0, -v};
  def.angularVelocity = RollingSpin(def.velocity);
  BodyId ball = felt.world.CreateBody(def);

  double a = felt.world.GetFelt().rollingResistance * felt.g();
  int stopStep = static_cast<int>(std::ceil(v / a / kStep));
  for (int i = 1; i < stopStep; ++i) felt.world.Step(kStep);
  EXPECT_FALSE(felt.world.IsAtRest(ball));
  felt.world.Step(kStep);
  EXPECT_TRUE(felt.world.IsAtRest(ball));
  glm::dvec3 p = felt.world.GetPosition(ball);
  EXPECT_NEAR(-p.z, v * v / (2.0 * a), 1e-9 * (1.0 + v * v));
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, kRadius);
  EXPECT_TRUE(felt.world.IsSupported(ball));
}

INSTANTIATE_TEST_SUITE_P(, PhysicsRolling,
                         ::testing::Values(RollCase{0.5}, RollCase{3.9}, RollCase{12.0}));

struct SlideCase {
  double speed;
  double rollingResistance;
};
class PhysicsSliding : public ::testing::TestWithParam<SlideCase> {};

// Hit without spin, the ball slides until its contact point stops slipping, at
// t = 2 v0 / (7 mu g); from then on it rolls at 5/7 v0, less what rolling resistance took.
TEST_P(PhysicsSliding, RollsAtFiveSeventhsOfItsSpeed) {
  FeltDef params;
  params.rollingResistance = GetParam().rollingResistance;
  OpenFelt felt(params);
  double v0 = GetParam().speed;
  BodyDef def = Ball({0.0, kRadius, 0.0});
  def.velocity = {0.0, 0.0, -v0};
  BodyId ball = felt.world.CreateBody(def);

  double mu = params.slidingFriction;
  double slideTime = 2.0 * v0 / (7.0 * mu * felt.g());
  double t = kStep * std::ceil(slideTime / kStep);
  felt.Run(t);
  double expected = 5.0 / 7.0 * v0 - params.rollingResistance * felt.g() * t;
  glm::dvec3 v = felt.world.GetVelocity(ball);
  EXPECT_NEAR(v.z, -expected, 1e-12 * v0);
  EXPECT_EQ(v.x, 0.0);
  // Rolling: the contact point is at rest.
  glm::dvec3 w = felt.world.GetAngularVelocity(ball);
  glm::dvec3 contact = v + glm::cross(w, glm::dvec3(0.0, -kRadius, 0.0));
  EXPECT_NEAR(glm::length(contact), 0.0, 1e-12 * v0);

  // One step before the slide ends it was still slipping.
  OpenFelt early(params);
  BodyId other = early.world.CreateBody(def);
  early.Run(t - kStep);
  glm::dvec3 ve = early.world.GetVelocity(other);
  glm::dvec3 slip = ve + glm::cross(early.world.GetAngularVelocity(other), glm::dvec3(0.0, -kRadius, 0.0));
  EXPECT_GT(glm::length(slip), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsSliding,
                         ::testing::Values(SlideCase{3.9, 0.0}, SlideCase{30.0, 0.0},
                                           SlideCase{3.9, 0.01}, SlideCase{30.0, 0.01}));

// The ball's dynamic friction caps the cloth's: 0 is a frictionless slide, in which travel and
// spin never mix (the ball keeps its line and its spin) and rolling resistance alone slows it.
TEST(PhysicsFeltFriction, FrictionlessBallKeepsItsLineAndSpin) {
  OpenFelt felt;
  BodyDef def = Ball({0.0, kRadius, 0.0});
  def.velocity = {0.0, 0.0, -3.9};
  def.angularVelocity = {30.0, 0.0, 12.0};  // back spin and some sideways roll
  def.material.dynamicFriction = 0.0;
  BodyId ball = felt.world.CreateBody(def);
  felt.Run(1.0);
  double a = felt.world.GetFelt().rollingResistance * felt.g();
  EXPECT_NEAR(felt.world.GetVelocity(ball).z, -(3.9 - a * 1.0), 1e-12);
  EXPECT_EQ(felt.world.GetVelocity(ball).x, 0.0);
  EXPECT_EQ(felt.world.GetAngularVelocity(ball), glm::dvec3(30.0, 0.0, 12.0));
  EXPECT_NEAR(felt.world.GetPosition(ball).z, -(3.9 - 0.5 * a), 1e-12);
}

TEST(PhysicsFeltFriction, LowerBallFrictionSlidesLonger) {
  OpenFelt felt;
  double v0 = 10.0;
  BodyDef def = Ball({0.0, kRadius, 0.0});
  def.velocity = {0.0, 0.0, -v0};
  def.material.dynamicFriction = 0.1;  // what the cue sets for a spinning shot
  BodyId ball = felt.world.CreateBody(def);
  double g = felt.g();
  double slideAtCloth = 2.0 * v0 / (7.0 * 0.2 * g);
  double slideAtBall = 2.0 * v0 / (7.0 * 0.1 * g);
  auto slip = [&] {
    return glm::length(felt.world.GetVelocity(ball) +
                       glm::cross(felt.world.GetAngularVelocity(ball), glm::dvec3(0.0, -kRadius, 0.0)));
  };
  felt.Run(kStep * std::ceil(slideAtCloth / kStep));
  EXPECT_GT(slip(), 1.0);
  felt.Run(kStep * std::ceil((slideAtBall - slideAtCloth) / kStep) + kStep);
  EXPECT_NEAR(slip(), 0.0, 1e-12);
}

// A straight shot into a ball: back spin brings the cue ball back, top spin carries it on,
// and a spinless, frictionless cue ball stops near the contact.
struct SpinCase {
  const char* name;
  double spin;            // multiple of the rolling spin (negative: back spin)
  double friction;        // the cue ball's dynamic friction
  double minTravel;       // past the contact point, along the shot, after it all stops
  double maxTravel;
};
class PhysicsSpinShot : public ::testing::TestWithParam<SpinCase> {};

TEST_P(PhysicsSpinShot, CueBallDrawsFollowsOrStops) {
  const SpinCase& c = GetParam();
  Table table(false);
  BodyDef cue = Ball({0.0, kRadius, 1.5});
  cue.velocity = {0.0, 0.0, -8.0};
  cue.angularVelocity = RollingSpin(cue.velocity) * c.spin;
  cue.material.dynamicFriction = c.friction;
  BodyId white = table.world.CreateBody(cue);
  BodyId object = table.AddBall({0.0, kRadius, 0.0});
  for (int i = 0; i < 1000 && !(table.AllAtRest() && table.world.IsAtRest(white)); ++i)
    table.world.Step(kStep);
  double contactZ = 2.0 * kRadius;
  double travel = contactZ - table.world.GetPosition(white).z;
  EXPECT_GT(travel, c.minTravel) << c.name;
  EXPECT_LT(travel, c.maxTravel) << c.name;
  EXPECT_LT(table.world.GetPosition(object).z, -1.0) << c.name;
  EXPECT_NEAR(table.world.GetPosition(white).x, 0.0, 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(, PhysicsSpinShot,
                         ::testing::Values(SpinCase{"draw", -2.0, 0.6, -100.0, -0.5},
                                           SpinCase{"follow", 2.0, 0.6, 0.5, 100.0},
                                           SpinCase{"stun", 0.0, 0.0, -0.01, 0.3}));

TEST(PhysicsFeltSpin, SpinAboutTheVerticalDecaysInPlace) {
  OpenFelt felt;
  BodyDef def = Ball({1.0, kRadius, 2.0});
  def.angularVelocity = {0.0, 20.0, 0.0};
  BodyId ball = felt.world.CreateBody(def);
  double decel = felt.world.GetFelt().spinDeceleration;
  felt.Run(1.0);
  EXPECT_NEAR(felt.world.GetAngularVelocity(ball).y, 20.0 - decel * 1.0, 1e-12);
  felt.Run(20.0 / decel - 1.0 + kStep);
  EXPECT_TRUE(felt.world.IsAtRest(ball));
  EXPECT_EQ(felt.world.GetPosition(ball), glm::dvec3(1.0, kRadius, 2.0));
}

// Dropped onto the cloth, a ball bounces lower and lower, then lies still on the felt
// without jitter or sinking.
TEST(PhysicsFeltLanding, DroppedBallSettlesOnTheClothAndStaysPut) {
  OpenFelt felt;
  BodyId ball = felt.world.CreateBody(Ball({0.0, 1.5, 0.0}));
  bool bounced = false;
  for (int i = 0; i < 200; ++i) {
    felt.world.Step(kStep);
    EXPECT_GE(felt.world.GetPosition(ball).y, kRadius - 1e-12);
    bounced = bounced || felt.world.GetVelocity(ball).y > 0.0;
  }
  EXPECT_TRUE(bounced);
  EXPECT_TRUE(felt.world.IsSupported(ball));
  EXPECT_TRUE(felt.world.IsAtRest(ball));
  glm::dvec3 settled = felt.world.GetPosition(ball);
  EXPECT_NEAR(settled.y, kRadius, 1e-9);
  felt.Run(2.0);
  EXPECT_EQ(felt.world.GetPosition(ball), settled);
}

// A ball dropped onto two frozen balls parts them; all three end at rest on the cloth, and
// at no step does any ball overlap another or sink into the cloth.
TEST(PhysicsFeltLanding, BallDroppedOntoTwoBallsPartsThem) {
  OpenFelt felt;
  BodyId left = felt.world.CreateBody(Ball({-kRadius, kRadius, 0.0}));
  BodyId right = felt.world.CreateBody(Ball({kRadius, kRadius, 0.0}));
  BodyId top = felt.world.CreateBody(Ball({0.01, 1.5, 0.0}));
  const BodyId balls[] = {left, right, top};
  int step = 0;
  for (; step < 1000; ++step) {
    felt.world.Step(kStep);
    for (int i = 0; i < 3; ++i) {
      glm::dvec3 p = felt.world.GetPosition(balls[i]);
      ASSERT_GE(p.y, kRadius - 1e-9) << "step " << step;
      for (int j = i + 1; j < 3; ++j)
        ASSERT_GE(glm::length(p - felt.world.GetPosition(balls[j])), 2.0 * kRadius - 1e-9)
            << "step " << step;
    }
    if (felt.world.IsAtRest(left) && felt.world.IsAtRest(right) && felt.world.IsAtRest(top)) break;
  }
  EXPECT_LT(step, 1000);
  EXPECT_LT(felt.world.GetPosition(left).x, -1.0);
  EXPECT_GT(felt.world.GetPosition(right).x, 1.0);
  for (BodyId b : balls) EXPECT_NEAR(felt.world.GetPosition(b).y, kRadius, 1e-9);
}

}  // namespace
