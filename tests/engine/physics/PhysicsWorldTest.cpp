// Bodies, ids, settings, events and triggers of the physics world.

#include "engine/physics/PhysicsTestTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace PhysicsTest;

TEST(PhysicsIds, StaleAndNullIdsAreRejected) {
  World world;
  BodyId first = world.CreateBody(Ball({0.0, 1.0, 0.0}));
  EXPECT_TRUE(world.IsValid(first));
  world.DestroyBody(first);
  EXPECT_FALSE(world.IsValid(first));
  // Using an id after its body is gone is a caller's error, so a read, a write and a second
  // destroy each throw rather than do nothing.
  EXPECT_THROW(world.GetPosition(first), std::logic_error);
  EXPECT_THROW(world.SetVelocity(first, glm::dvec3(1.0)), std::logic_error);
  EXPECT_THROW(world.DestroyBody(first), std::logic_error);

  // The slot is reused under a new generation; the old id still reaches nothing.
  BodyId second = world.CreateBody(Ball({5.0, 1.0, 0.0}));
  // The index alone would now lead the old id to the new body; only the differing generation keeps
  // the two apart.
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second.generation, first.generation);
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_EQ(world.GetPosition(second), glm::dvec3(5.0, 1.0, 0.0));
  // Caught by hand because the message is checked as well as the type. FAIL returns from the test,
  // so it cannot end up in the handler below.
  try {
    world.SetPosition(first, glm::dvec3(0.0));
    FAIL() << "a stale id was followed";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("stale"), std::string::npos);
  }
  // The refused write must not have reached the body that now lives at the same index.
  EXPECT_EQ(world.GetPosition(second), glm::dvec3(5.0, 1.0, 0.0));

  EXPECT_FALSE(world.IsValid(BodyId{}));
  EXPECT_THROW(world.GetVelocity(BodyId{}), std::logic_error);
  EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(PhysicsIds, BadDefinitionsAndValuesAreRefused) {
  World world;
  // Each case starts from a valid ball and spoils one field, so a throw can only come from that
  // field.
  auto withDef = [&](auto change) {
    BodyDef def = Ball({0.0, 1.0, 0.0});
    change(def);
    return def;
  };
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(world.CreateBody(withDef([](BodyDef& d) { d.radius = 0.0; })), std::invalid_argument);
  EXPECT_THROW(world.CreateBody(withDef([](BodyDef& d) { d.mass = 0.0; })), std::invalid_argument);
  EXPECT_THROW(world.CreateBody(withDef([](BodyDef& d) { d.layer = 32; })), std::invalid_argument);
  // NaN makes every ordered comparison false, so a plain test for "too small" or "too large" would
  // let it through.
  EXPECT_THROW(world.CreateBody(withDef([&](BodyDef& d) { d.position.x = nan; })), std::invalid_argument);
  EXPECT_THROW(world.CreateBody(withDef([](BodyDef& d) { d.material.bounciness = 1.5; })),
               std::invalid_argument);
  // A refused definition must leave no half-made body behind.
  EXPECT_EQ(world.BodyCount(), 0u);
  BodyId ball = world.CreateBody(Ball({0.0, 1.0, 0.0}));
  EXPECT_THROW(world.SetMass(ball, -1.0), std::invalid_argument);
  // The extents are fine in themselves; the call is refused because the body is a sphere.
  EXPECT_THROW(world.SetHalfExtents(ball, glm::dvec3(1.0)), std::logic_error);
}

TEST(PhysicsBodies, ImpulsesFollowMassAndInertia) {
  World world = ZeroGravityWorld();
  BodyDef ballDef = Ball({0.0, 0.0, 0.0});
  ballDef.mass = 2.0;
  BodyId ball = world.CreateBody(ballDef);
  world.AddImpulse(ball, {3.0, 0.0, 0.0});
  // 3 / 2 = 1.5 has an exact binary form, so equality can be asked for here.
  EXPECT_EQ(world.GetVelocity(ball), glm::dvec3(1.5, 0.0, 0.0));
  world.AddTorqueImpulse(ball, {0.0, 1.0, 0.0});
  // A solid sphere has inertia 0.4 m r^2 = 0.4 * 2 * 0.0784 = 0.06272, which gives about 15.9
  // rad/s. That is above the default spin limit of 7, which Ball() raises.
  EXPECT_NEAR(world.GetAngularVelocity(ball).y, 1.0 / (0.4 * 2.0 * kRadius * kRadius), 1e-12);

  BodyDef boxDef;
  boxDef.shape = ShapeType::Box;
  boxDef.halfExtents = {1.0, 2.0, 3.0};
  boxDef.mass = 3.0;
  BodyId box = world.CreateBody(boxDef);
  EXPECT_EQ(world.GetInertiaTensor(box), glm::dvec3(13.0, 10.0, 5.0));  // m/3 (b^2 + c^2), ...
  // An impulse equal to the inertia on each axis must give a spin of 1 about each axis.
  world.AddTorqueImpulse(box, {13.0, 10.0, 5.0});
  EXPECT_NEAR(glm::length(world.GetAngularVelocity(box) - glm::dvec3(1.0)), 0.0, 1e-12);

  world.SetInertiaTensor(box, {1.0, 1.0, 1.0});
  EXPECT_EQ(world.GetInertiaTensor(box), glm::dvec3(1.0));
  // Resetting drops the tensor set by hand and goes back to the one that follows from shape and
  // mass.
  world.ResetInertiaTensor(box);
  EXPECT_EQ(world.GetInertiaTensor(box), glm::dvec3(13.0, 10.0, 5.0));

  world.SetKinematic(ball, true);
  // The ball had velocity and spin from the impulses above; turning kinematic must leave it at
  // rest at once, before any step.
  EXPECT_TRUE(world.IsAtRest(ball));
  world.AddImpulse(ball, {1.0, 0.0, 0.0});
  world.AddTorqueImpulse(ball, {1.0, 0.0, 0.0});
  // This is the world's first step, so a position still at the origin shows that neither the
  // earlier motion nor the new impulses moved the ball.
  world.Step(kStep);
  EXPECT_TRUE(world.IsAtRest(ball));
  EXPECT_EQ(world.GetPosition(ball), glm::dvec3(0.0));
}

TEST(PhysicsBodies, DragGravityAndTheSpinLimit) {
  World world;
  BodyDef def = BodyDef::Sphere(kRadius, {0.0, 100.0, 0.0});  // default spin limit 7 rad/s
  def.drag = 0.5;
  def.angularDrag = 0.0;
  def.velocity = {10.0, 0.0, 0.0};
  def.angularVelocity = {0.0, 100.0, 0.0};
  BodyId ball = world.CreateBody(def);
  world.SetUseGravity(ball, false);
  world.Step(kStep);
  // Drag divides the speed by 1 + drag * dt: 10 / 1.01 = 9.90099. Multiplying by 1 - drag * dt
  // would give 9.9, which the tolerance rejects.
  EXPECT_NEAR(world.GetVelocity(ball).x, 10.0 / (1.0 + 0.5 * kStep), 1e-12);
  EXPECT_NEAR(glm::length(world.GetAngularVelocity(ball)), 7.0, 1e-12);

  world.SetDrag(ball, 0.0);
  world.SetVelocity(ball, glm::dvec3(0.0));
  world.SetUseGravity(ball, true);
  world.Step(0.5);
  double g = -world.GetGravity().y;
  EXPECT_EQ(world.GetGravity(), glm::dvec3(0.0, -98.1, 0.0));
  EXPECT_NEAR(world.GetVelocity(ball).y, -g * 0.5, 1e-12);
  // The fall follows g t^2 / 2 even in one long step: 98.1 * 0.25 / 2 = 12.26, so y is about
  // 87.74. Moving by the final velocity for the whole step would drop it twice as far.
  EXPECT_NEAR(world.GetPosition(ball).y, 100.0 - 0.5 * g * 0.25, 1e-9);
}

TEST(PhysicsBodies, RestingBallStaysExactlyAtRest) {
  Table table;
  BodyId ball = table.AddBall({1.25, kRadius, -3.5});
  table.AddBall({1.25 + 2.0 * kRadius, kRadius, -3.5});  // touching, also at rest
  for (int i = 0; i < 1000; ++i) {
    table.world.Step(kStep);
    // Compared exactly over 20 seconds of steps, so even a tiny drift from gravity and the cloth's
    // support working against each other fails.
    ASSERT_EQ(table.world.GetPosition(ball), glm::dvec3(1.25, kRadius, -3.5)) << i;
    ASSERT_TRUE(table.world.IsAtRest(ball)) << i;
    ASSERT_TRUE(table.world.Contacts().empty()) << i;
  }
  EXPECT_TRUE(table.world.IsSupported(ball));
}

TEST(PhysicsBodies, DisabledColliderTouchesNothing) {
  Table table;
  BodyId ball = table.AddBall({0.0, kRadius, 0.0});
  BodyId other = table.AddBall({0.0, kRadius, -2.0});
  table.world.SetVelocity(ball, {0.0, 0.0, -5.0});
  // The ray meets this ball after 0.72. The other ball would be 2.72 away, beyond the 1.5 limit,
  // so the miss below can only come from the disabled collider.
  EXPECT_TRUE(table.world.RayCast({0.0, kRadius, 1.0}, {0.0, 0.0, -1.0}, 1.5).has_value());
  table.world.SetColliderEnabled(ball, false);
  // Without a collider the cloth no longer holds the ball up, so gravity has to go too for it to
  // stay level.
  table.world.SetUseGravity(ball, false);
  EXPECT_FALSE(table.world.RayCast({0.0, kRadius, 1.0}, {0.0, 0.0, -1.0}, 1.5).has_value());
  for (int i = 0; i < 50; ++i) {
    table.world.Step(kStep);
    EXPECT_TRUE(table.world.Contacts().empty());
  }
  EXPECT_LT(table.world.GetPosition(ball).z, -4.0);  // passed through the other ball
  EXPECT_TRUE(table.world.IsAtRest(other));

  // With gravity and no collider it falls through the cloth.
  table.world.SetUseGravity(ball, true);
  table.world.Step(0.2);
  // The felt box reaches down to y = -1. In 0.2 s the ball falls 1.96 from 0.28, to about -1.68,
  // so its centre is below the underside.
  EXPECT_LT(table.world.GetPosition(ball).y, -1.0);
}

TEST(PhysicsEvents, ContactsAreReportedOnceWhenTheyBegin) {
  Table table;
  BodyId cue = table.AddBall({0.0, kRadius, 2.0});
  BodyId object = table.AddBall({0.0, kRadius, 0.0});
  table.world.SetUserData(cue, 7);
  table.world.SetUserData(object, 9);
  table.world.SetVelocity(cue, {0.0, 0.0, -3.0});
  // Starting with the matching spin, the ball rolls from the outset and does not lose speed to
  // sliding before the impact.
  table.world.SetAngularVelocity(cue, RollingSpin({0.0, 0.0, -3.0}));
  int ballContacts = 0;
  for (int i = 0; i < 100; ++i) {
    table.world.Step(kStep);
    for (const ContactEvent& e : table.world.Contacts()) {
      if (e.bodyB != object) continue;
      ++ballContacts;
      EXPECT_EQ(e.bodyA, cue);
      EXPECT_EQ(e.userDataA, 7u);
      EXPECT_EQ(e.userDataB, 9u);
      // The normal points from bodyB towards bodyA, here from the object ball back to the cue
      // ball, and the contact point lies one radius along it from the object ball's centre.
      EXPECT_NEAR(glm::length(e.normal - glm::dvec3(0.0, 0.0, 1.0)), 0.0, 1e-12);
      EXPECT_GT(e.normalSpeed, 2.0);
      EXPECT_NEAR(e.point.z, kRadius, 1e-9);
    }
  }
  // One impact; afterwards the balls part (the cue ball's roll carries it on, but slower than
  // the object ball), and nothing is reported while they merely move near each other.
  EXPECT_EQ(ballContacts, 1);
}

TEST(PhysicsTriggers, EnteredOnceAndLeftOnce) {
  Table table;
  BodyDef pocket = BodyDef::StaticBox({0.6, 0.3, 0.05}, {0.0, 0.3, -2.0});
  pocket.isTrigger = true;
  BodyId trigger = table.world.CreateBody(pocket);
  BodyId ball = table.AddBall({0.0, kRadius, 0.0});
  table.world.SetVelocity(ball, {0.0, 0.0, -4.0});
  table.world.SetAngularVelocity(ball, RollingSpin({0.0, 0.0, -4.0}));
  int enters = 0;
  int exits = 0;
  for (int i = 0; i < 100; ++i) {
    table.world.Step(kStep);
    for (const TriggerEvent& e : table.world.TriggerEnters()) {
      EXPECT_EQ(e.trigger, trigger);
      // The box stands on the felt and touches it, yet only the ball may be reported.
      EXPECT_EQ(e.other, ball);
      ++enters;
    }
    exits += static_cast<int>(table.world.TriggerExits().size());
    EXPECT_TRUE(table.world.Contacts().empty());  // triggers never collide
  }
  // The ball moves at most 0.08 a step and overlaps the box for several steps, but only the first
  // of them counts as entering.
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_LT(table.world.GetPosition(ball).z, -3.0);
}

TEST(PhysicsTriggers, FastBallAndTeleportedBallEnter) {
  World world = ZeroGravityWorld();
  BodyDef thin = BodyDef::StaticBox({1.0, 1.0, 0.001}, {0.0, 0.0, 0.0});
  thin.isTrigger = true;
  world.CreateBody(thin);
  BodyDef fast = Ball({0.0, 0.0, 3.0});
  // It travels 10 units in the step, from z = 3 to -7, so neither end position touches the box.
  // The path between must be tested, and entering and leaving fall in the same step.
  fast.velocity = {0.0, 0.0, -500.0};  // crosses the trigger within one step
  BodyId ball = world.CreateBody(fast);
  world.Step(kStep);
  ASSERT_EQ(world.TriggerEnters().size(), 1u);
  EXPECT_EQ(world.TriggerEnters()[0].other, ball);
  EXPECT_EQ(world.TriggerExits().size(), 1u);
  EXPECT_EQ(world.GetVelocity(ball), glm::dvec3(0.0, 0.0, -500.0));

  BodyDef parked = Ball({10.0, 0.0, 0.0});
  parked.isKinematic = true;
  BodyId kinematic = world.CreateBody(parked);
  // The box's face is about 0.2 from the new centre, less than the radius of 0.28, so the ball
  // overlaps it without having moved there.
  world.SetPosition(kinematic, {0.5, 0.0, 0.2});
  world.Step(kStep);
  ASSERT_EQ(world.TriggerEnters().size(), 1u);
  EXPECT_EQ(world.TriggerEnters()[0].other, kinematic);
  // The ball still overlaps, but the list holds only what began in the latest step.
  world.Step(kStep);
  EXPECT_TRUE(world.TriggerEnters().empty());
}

// A body made a trigger, switched off, on again or replaced counts from the next step on.
TEST(PhysicsTriggers, SwitchedOnAndOffBetweenSteps) {
  World world = ZeroGravityWorld();
  BodyId ball = world.CreateBody(Ball({0.0, 0.0, 0.0}));  // at rest inside the box
  BodyId box = world.CreateBody(BodyDef::StaticBox({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}));
  // Steps before counting, since a change to the box shows only in the events of the next step.
  // The ball is never moved, so each count comes from what was done to the box.
  auto entersAfterStep = [&] {
    world.Step(kStep);
    return world.TriggerEnters().size();
  };
  EXPECT_EQ(entersAfterStep(), 0u) << "a plain box";
  world.SetTrigger(box, true);
  EXPECT_EQ(entersAfterStep(), 1u);
  world.SetColliderEnabled(box, false);
  EXPECT_EQ(entersAfterStep(), 0u) << "switched off";
  world.SetColliderEnabled(box, true);
  EXPECT_EQ(entersAfterStep(), 1u) << "on again: entered again";
  world.DestroyBody(box);
  EXPECT_EQ(entersAfterStep(), 0u);
  BodyDef replacement = BodyDef::StaticBox({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0});
  replacement.isTrigger = true;
  BodyId second = world.CreateBody(replacement);  // in the freed slot
  // Sharing the slot of the destroyed box must not make this an old overlap; it is a new entry,
  // reported under the new id.
  ASSERT_EQ(entersAfterStep(), 1u);
  EXPECT_EQ(world.TriggerEnters()[0].trigger, second);
  EXPECT_EQ(world.TriggerEnters()[0].other, ball);
}

}  // namespace
