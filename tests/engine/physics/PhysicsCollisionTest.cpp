// Impacts against their closed forms, and the solver's promises over whole breaks: no
// overlap, no tunnelling, no energy from nowhere, the same result every time.

#include "engine/physics/PhysicsTestTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace PhysicsTest;

// A ball with one bounciness and mass set, the rest as Ball leaves it. Giving both partners of an
// impact the same bounciness makes that value the restitution of the pair.
BodyDef FreeBall(const glm::dvec3& position, double bounciness, double mass = 1.0) {
  BodyDef def = Ball(position);
  def.material.bounciness = bounciness;
  def.mass = mass;
  return def;
}

struct HeadOnCase {
  double massA;
  double massB;
  double restitution;
};
class PhysicsHeadOn : public ::testing::TestWithParam<HeadOnCase> {};

// Momentum and restitution fix both speeds. For masses 2 and 1 with restitution 0.93, the first
// ball goes from -5 to (2 - 0.93) / 3 * -5 = -1.783 and the second to 1.93 * 2 / 3 * -5 = -6.433;
// they part at 4.65, which is 0.93 of 5.
TEST_P(PhysicsHeadOn, VelocitiesFollowTheClosedForm) {
  const HeadOnCase& c = GetParam();
  World world = ZeroGravityWorld();
  BodyDef defA = FreeBall({0.0, 0.0, 2.0}, c.restitution, c.massA);
  defA.velocity = {0.0, 0.0, -5.0};
  BodyId a = world.CreateBody(defA);
  BodyId b = world.CreateBody(FreeBall({0.0, 0.0, 0.0}, c.restitution, c.massB));
  // The first ball would reach the second one's centre after 0.4 s, so the impact lies inside this
  // single step and must be resolved at its own time, not at the step's end.
  world.Step(1.0);

  double v = -5.0;
  double m = c.massA + c.massB;
  EXPECT_NEAR(world.GetVelocity(a).z, (c.massA - c.restitution * c.massB) / m * v, 1e-12);
  EXPECT_NEAR(world.GetVelocity(b).z, (1.0 + c.restitution) * c.massA / m * v, 1e-12);
  EXPECT_EQ(world.GetVelocity(a).x, 0.0);

  // One touch gives one event, even at restitution 0, where both balls move on together at -2.5.
  ASSERT_EQ(world.Contacts().size(), 1u);
  const ContactEvent& e = world.Contacts()[0];
  EXPECT_EQ(e.bodyA, a);
  EXPECT_EQ(e.bodyB, b);
  EXPECT_NEAR(e.normalSpeed, 5.0, 1e-12);
  // The normal points from body B towards body A, and the contact point lies on B's surface, one
  // radius from its centre at the origin.
  EXPECT_NEAR(glm::length(e.normal - glm::dvec3(0.0, 0.0, 1.0)), 0.0, 1e-12);
  EXPECT_NEAR(glm::length(e.point - glm::dvec3(0.0, 0.0, kRadius)), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsHeadOn,
                         ::testing::Values(HeadOnCase{1.0, 1.0, 1.0}, HeadOnCase{1.0, 1.0, 0.93},
                                           HeadOnCase{1.0, 1.0, 0.0}, HeadOnCase{2.0, 1.0, 0.93}));

// With equal masses and no loss, the velocities after the impact add up to the one before and so
// do their squares, here 49; both can hold only if the two are perpendicular. The offsets are not
// zero because a head-on hit stops the first ball dead, and the dot product would then vanish
// whatever the direction.
TEST(PhysicsOblique, EqualBallsPartAtRightAnglesWhenElastic) {
  for (double offset : {0.1, 0.3, 0.5}) {
    World world = ZeroGravityWorld();
    BodyDef defA = FreeBall({offset, 0.0, 3.0}, 1.0);
    defA.velocity = {0.0, 0.0, -7.0};
    BodyId a = world.CreateBody(defA);
    BodyId b = world.CreateBody(FreeBall({0.0, 0.0, 0.0}, 1.0));
    world.Step(1.0);
    glm::dvec3 va = world.GetVelocity(a);
    glm::dvec3 vb = world.GetVelocity(b);
    EXPECT_NEAR(glm::dot(va, vb), 0.0, 1e-10) << offset;
    EXPECT_NEAR(glm::length(va + vb - defA.velocity), 0.0, 1e-12) << offset;
    EXPECT_NEAR(glm::dot(va, va) + glm::dot(vb, vb), 49.0, 1e-10) << offset;
  }
}

// Letting the second mass grow without bound in the head-on formula turns the velocity v into -e *
// v, so -4 comes back as 3.2. The struck body must not move by even a rounding error, hence the
// exact comparisons.
TEST(PhysicsKinematic, ActsAsInfiniteMassAndStaysPut) {
  World world = ZeroGravityWorld();
  BodyDef defA = FreeBall({0.0, 0.0, 2.0}, 0.8);
  defA.velocity = {0.0, 0.0, -4.0};
  BodyId a = world.CreateBody(defA);
  BodyDef wall = FreeBall({0.0, 0.0, 0.0}, 0.8);
  wall.isKinematic = true;
  BodyId k = world.CreateBody(wall);
  world.Step(1.0);
  EXPECT_NEAR(world.GetVelocity(a).z, 0.8 * 4.0, 1e-12);
  EXPECT_EQ(world.GetPosition(k), glm::dvec3(0.0));
  EXPECT_EQ(world.GetVelocity(k), glm::dvec3(0.0));
}

// Faces, edges and corners of a box: the rebound mirrors the velocity about the normal at
// the point that was touched.
struct BoxHitCase {
  glm::dvec3 start;
  glm::dvec3 velocity;
  // Gives a direction only, of any length but zero; the test normalises it.
  glm::dvec3 normal;
};
class PhysicsBoxHit : public ::testing::TestWithParam<BoxHitCase> {};

TEST_P(PhysicsBoxHit, ReboundMirrorsAboutTheTouchedFeature) {
  const BoxHitCase& c = GetParam();
  World world = ZeroGravityWorld();
  BodyDef def = FreeBall(c.start, 1.0);
  def.velocity = c.velocity;
  BodyId ball = world.CreateBody(def);
  // The three sizes are half extents: the box reaches from -1 to 1 on each axis.
  BodyDef box = BodyDef::StaticBox({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0});
  box.material.bounciness = 1.0;
  BodyId block = world.CreateBody(box);
  world.Step(1.0);
  ASSERT_EQ(world.Contacts().size(), 1u);
  const ContactEvent& e = world.Contacts()[0];
  EXPECT_EQ(e.bodyA, ball);
  EXPECT_EQ(e.bodyB, block);
  glm::dvec3 n = glm::normalize(c.normal);
  EXPECT_NEAR(glm::length(e.normal - n), 0.0, 1e-9);
  // Turns round only the part of the velocity along the normal. For (-5, -5, 0) on the edge
  // between the x and y faces that is the whole velocity, giving (5, 5, 0).
  glm::dvec3 mirrored = c.velocity - 2.0 * glm::dot(c.velocity, n) * n;
  EXPECT_NEAR(glm::length(world.GetVelocity(ball) - mirrored), 0.0, 1e-9);
}

// At the moment of touching, the ball's centre is one radius from the edge and 0.14 above it, so
// this is the horizontal distance left by Pythagoras. The radius must be larger than 0.14.
const double kEdgeX = std::sqrt(kRadius * kRadius - 0.14 * 0.14);
// The cases in order: a face, an edge met at 45 degrees, a corner met along the diagonal, and an
// edge that is only grazed.
INSTANTIATE_TEST_SUITE_P(
    , PhysicsBoxHit,
    ::testing::Values(BoxHitCase{{3.0, 0.2, 0.3}, {-6.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
                      BoxHitCase{{3.0, 3.0, 0.5}, {-5.0, -5.0, 0.0}, {1.0, 1.0, 0.0}},
                      BoxHitCase{{3.0, 3.0, 3.0}, {-4.0, -4.0, -4.0}, {1.0, 1.0, 1.0}},
                      // grazing the top edge 0.14 above the face: the normal leans up
                      BoxHitCase{{3.0, 1.14, 0.0}, {-6.0, 0.0, 0.0}, {kEdgeX, 0.14, 0.0}}));

class PhysicsTunnelling : public ::testing::TestWithParam<double> {};

// The cushion is 0.01 thick, so the ball at 3000 would cross it in about 3.3 microseconds, and
// looking only at positions after each step could miss it.
TEST_P(PhysicsTunnelling, FastBallBouncesOffAThinCushion) {
  double speed = GetParam();
  World world = ZeroGravityWorld();
  BodyDef def = FreeBall({0.0, 0.0, 3.0}, 0.93);
  def.velocity = {0.0, 0.0, -speed};
  BodyId ball = world.CreateBody(def);
  BodyDef cushion = BodyDef::StaticBox({2.0, 0.2, 0.005}, {0.0, 0.0, 0.0});
  cushion.material.bounciness = 0.75;
  world.CreateBody(cushion);
  // The slowest ball, at 30, has less than 3 units to go, so the ten steps together must cover
  // about 0.1 s for it to arrive.
  for (int i = 0; i < 10; ++i) {
    world.Step(kStep);
    EXPECT_GE(world.GetPosition(ball).z, 0.005 + kRadius - 1e-9);
  }
  // The two bounciness values are averaged: 0.84 here, so 30 comes back as 25.2. The tolerance
  // grows with the speed because rounding does.
  EXPECT_NEAR(world.GetVelocity(ball).z, 0.5 * (0.93 + 0.75) * speed, 1e-9 * speed);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsTunnelling, ::testing::Values(30.0, 300.0, 3000.0));

// Breaks at full power and beyond: after every step no two balls overlap, no ball is in a
// cushion, off the table or in the cloth, and the kinetic energy (rotation included) never
// rises; then everything comes to rest (the side spin of the third shot takes longest).
struct BreakCase {
  const char* name;
  glm::dvec3 cue;
  glm::dvec3 impulse;
  // An angular impulse, not an angular velocity: it goes to AddTorqueImpulse.
  glm::dvec3 spin;
  double cueFriction;
};
class PhysicsBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(PhysicsBreak, NeverOverlapsLeavesTheTableOrGainsEnergy) {
  const BreakCase& c = GetParam();
  Table table;
  table.AddBreakLayout();
  World& w = table.world;
  BodyId cue = table.balls[0];
  w.SetPosition(cue, c.cue);
  w.SetMaterial(cue, Material{0.93, c.cueFriction, 0.6});
  w.AddImpulse(cue, c.impulse);
  w.AddTorqueImpulse(cue, c.spin);

  // Taken after the shot's impulses, so the energy they put in does not count as a gain.
  double previous = table.KineticEnergy();
  // A ball's centre stays one radius inside the cushions; the 1e-9 allows for rounding.
  double limitX = kHalfWidth - kRadius + 1e-9;
  double limitZ = kHalfLength - kRadius + 1e-9;
  int step = 0;
  // Stops at rest or after 2000 steps; the check after the loop tells which it was.
  for (; step < 2000 && !table.AllAtRest(); ++step) {
    w.Step(kStep);
    for (std::size_t i = 0; i < table.balls.size(); ++i) {
      glm::dvec3 p = w.GetPosition(table.balls[i]);
      ASSERT_LE(std::abs(p.x), limitX) << c.name << " step " << step << " ball " << i;
      ASSERT_LE(std::abs(p.z), limitZ) << c.name << " step " << step << " ball " << i;
      ASSERT_NEAR(p.y, kRadius, 1e-9) << c.name << " step " << step << " ball " << i;
      // Starting at i + 1 tests each pair once and no ball against itself.
      for (std::size_t j = i + 1; j < table.balls.size(); ++j)
        ASSERT_GE(glm::length(p - w.GetPosition(table.balls[j])), 2.0 * kRadius - 1e-9)
            << c.name << " step " << step << " balls " << i << ", " << j;
    }
    double energy = table.KineticEnergy();
    // The relative slack covers rounding in large energies, the absolute one those close to zero.
    // Comparing with the step before, not with the start, catches a gain that earlier losses would
    // hide.
    ASSERT_LE(energy, previous * (1.0 + 1e-12) + 1e-15) << c.name << " step " << step;
    previous = energy;
  }
  EXPECT_TRUE(table.AllAtRest()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    , PhysicsBreak,
    ::testing::Values(BreakCase{"straight", {0.0, kRadius, 5.6}, {0.0, 0.0, -30.0}, {}, 0.0},
                      BreakCase{"topspin", {0.0, kRadius, 5.6}, {0.0, 0.0, -30.0}, {-10.0, 0.0, 0.0}, 0.1},
                      BreakCase{"side", {2.0, kRadius, 8.0}, {-6.6, 0.0, -30.0}, {0.0, 8.0, 0.0}, 0.1},
                      BreakCase{"double", {-0.1, kRadius, 5.6}, {0.0, 0.0, -60.0}, {}, 0.6}));

// Compares raw bytes, which is stricter than ==: 0.0 and -0.0 count as different. The same ids are
// used in both worlds, so the bodies must have been created in the same order.
void ExpectSameState(const World& a, const World& b, const std::vector<BodyId>& balls) {
  for (BodyId id : balls) {
    glm::dvec3 pa = a.GetPosition(id), pb = b.GetPosition(id);
    glm::dvec3 va = a.GetVelocity(id), vb = b.GetVelocity(id);
    glm::dvec3 wa = a.GetAngularVelocity(id), wb = b.GetAngularVelocity(id);
    glm::dquat qa = a.GetRotation(id), qb = b.GetRotation(id);
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0);
    EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0);
    EXPECT_EQ(std::memcmp(&wa, &wb, sizeof wa), 0);
    EXPECT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0);
  }
}

TEST(PhysicsDeterminism, SameInputGivesBitIdenticalStates) {
  // Applies identical calls in identical order, spin and ball friction included, so that any
  // difference later can only come from the solver.
  auto run = [](Table& table) {
    table.AddBreakLayout();
    table.world.SetSphereFriction(0.05);
    table.world.AddImpulse(table.balls[0], {0.4, 0.0, -30.0});
    table.world.AddTorqueImpulse(table.balls[0], {-6.0, 3.0, 0.0});
  };
  Table first;
  Table second;
  run(first);
  run(second);
  for (int i = 0; i < 100; ++i) {
    first.world.Step(kStep);
    second.world.Step(kStep);
  }
  ExpectSameState(first.world, second.world, first.balls);

  // A copy carries on exactly as the original.
  World copy = first.world;
  // The copy is taken after 100 steps, so it has to carry over whatever state the solver keeps
  // between steps; 200 more steps give a small difference time to grow.
  for (int i = 0; i < 200; ++i) {
    first.world.Step(kStep);
    copy.Step(kStep);
  }
  ExpectSameState(first.world, copy, first.balls);
}

}  // namespace
