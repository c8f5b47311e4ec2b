/*
 * Pins down the transform hierarchy and the rotation maths beneath it. The expected values fix the
 * conventions: forward is +z, up is +y, angles are in degrees, and a positive turn about y takes
 * +z to +x. Vectors are mostly compared through ExpectNear, because rotated values carry small
 * rounding errors.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace {

using Engine::GameObject;
namespace M = Engine::Math;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Transform, ChildFollowsParentAndConvertsBetweenSpaces) {
  Engine::Runtime runtime;
  GameObject* parent = runtime.NewGameObject("Parent");
  GameObject* child = runtime.NewGameObject("Child");
  auto& p = parent->GetTransform();
  auto& c = child->GetTransform();
  p.SetPosition({1, 0, 0});
  p.SetRotation(M::Euler(0, 90, 0));
  p.SetLocalScale({2, 2, 2});
  // With false the child keeps its local values instead of its world pose, so it takes on the
  // parent's turn and scale.
  c.SetParent(&p, false);
  c.SetLocalPosition({0, 0, 1});
  // Forward of a parent turned 90 degrees about y is +x; scaled by 2.
  ExpectNear(c.Position(), {3, 0, 0});
  ExpectNear(c.Forward(), {1, 0, 0});
  // Undoes the parent step by step: (3,0,0) less the position is (2,0,0), turned back it is
  // (0,0,2), and divided by the scale it is (0,0,1).
  ExpectNear(p.InverseTransformPoint(c.Position()), {0, 0, 1});
  // A direction is only rotated: the parent's scale of 2 and its position must not show in the
  // result.
  ExpectNear(p.TransformDirection({0, 0, 1}), {1, 0, 0});

  // Re-parenting to the root keeps the world pose.
  c.SetParent(nullptr, true);
  ExpectNear(c.Position(), {3, 0, 0});
  // The child now has no parent to scale it, so the factor 2 must have moved into its own scale.
  ExpectNear(c.LossyScale(), {2, 2, 2});
  EXPECT_EQ(c.Parent(), nullptr);
}

TEST(Transform, CachedWorldValuesFollowEveryLocalChange) {
  Engine::Runtime runtime;
  auto& p = runtime.NewGameObject("Parent")->GetTransform();
  auto& c = runtime.NewGameObject("Child")->GetTransform();
  c.SetParent(&p, false);
  ExpectNear(c.Forward(), {0, 0, 1});  // read once, so the world values are cached
  const uint64_t changes = Engine::Transform::ChangeCount();
  p.SetLocalEulerAngles({0, 90, 0});
  // Only the parent was changed, so the child's cached value has to be dropped along with it.
  ExpectNear(c.Forward(), {1, 0, 0});
  c.SetLocalEulerAngles({0, -90, 0});
  // The parent's 90 degrees and the child's -90 cancel out, which brings forward back to +z.
  ExpectNear(c.Forward(), {0, 0, 1});
  // The count is shared by all transforms, so the test asks for at least two more, not exactly
  // two.
  EXPECT_GE(Engine::Transform::ChangeCount(), changes + 2) << "readers of the count must see both";
}

TEST(Transform, FindsDescendantsByPathAndRefusesCycles) {
  Engine::Runtime runtime;
  GameObject* root = runtime.NewGameObject("Root");
  GameObject* top = runtime.NewGameObject("TopPanel");
  GameObject* close = runtime.NewGameObject("Close");
  top->GetTransform().SetParent(&root->GetTransform());
  close->GetTransform().SetParent(&top->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("TopPanel/Close"), &close->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("TopPanel/Open"), nullptr);
  EXPECT_EQ(root->GetTransform().GetChild(0), &top->GetTransform());
  EXPECT_TRUE(close->GetTransform().IsChildOf(root->GetTransform()));
  // Close is a grandchild of Root, so making it Root's parent would close a loop.
  EXPECT_THROW(root->GetTransform().SetParent(&close->GetTransform()), std::logic_error);
  // The two children left the list of roots when they were parented, and the refused call must
  // leave Root in it.
  EXPECT_EQ(runtime.ActiveScene().Roots().size(), 1u);
}

TEST(Transform, LookAtAndRotate) {
  Engine::Runtime runtime;
  auto& t = runtime.NewGameObject("Cue")->GetTransform();
  t.SetPosition({0, 0.28f, 5.6f});
  // The target is at the same height, so the view is level and up stays exactly +y.
  t.LookAt({0, 0.28f, -5.6f});
  ExpectNear(t.Forward(), {0, 0, -1});
  ExpectNear(t.Up(), {0, 1, 0});
  t.Rotate(M::Up, 90.0f, Engine::Space::World);
  ExpectNear(t.Forward(), {-1, 0, 0});
}

TEST(Math, EulerAnglesRoundTripAndMatchTheAxisConvention) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {80, 10, 20}, {0, 270, 0}};
  for (const auto& angles : cases) {
    const glm::quat q = M::Euler(angles);
    const glm::quat back = M::Euler(M::EulerAngles(q));
    // A quaternion and its negative are the same rotation, hence the absolute value. Rotations are
    // compared instead of angles, because different angle triples can describe the same one.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << angles.x << "," << angles.y << "," << angles.z;
  }
  ExpectNear(M::Euler(0, 90, 0) * M::Forward, {1, 0, 0});
  ExpectNear(M::Euler(90, 0, 0) * M::Forward, {0, -1, 0});  // pitching down looks at the floor
  ExpectNear(M::EulerAngles(M::Euler(0, 90, 0)), {0, 90, 0});
}

TEST(Math, LookRotationReflectAndAngles) {
  ExpectNear(M::LookRotation({1, 0, 0}) * M::Forward, {1, 0, 0});
  ExpectNear(M::LookRotation({0, 0, -1}) * M::Up, {0, 1, 0});
  ExpectNear(M::LookRotation({0, 1, 0}) * M::Forward, {0, 1, 0});  // degenerate up still works
  // The vector's part along the normal is -1; taking it away twice turns z from -1 to 1 and leaves
  // x alone.
  ExpectNear(M::Reflect({1, 0, -1}, {0, 0, 1}), {1, 0, 1});
  EXPECT_NEAR(M::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  // The sign follows the yaw convention: +z to +x about up is positive, and swapping the two
  // vectors negates it.
  EXPECT_NEAR(M::SignedAngle({0, 0, 1}, {1, 0, 0}, M::Up), 90.0f, 1e-4f);
  EXPECT_NEAR(M::SignedAngle({1, 0, 0}, {0, 0, 1}, M::Up), -90.0f, 1e-4f);
  // Takes the short way across the wrap: from 350 to 10 is +20, not -340.
  EXPECT_NEAR(M::DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4f);
}

}  // namespace
