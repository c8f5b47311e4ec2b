// The physics scene between the game's objects and the world: the motion a rigidbody keeps while
// it has no body, and what each step writes back to the objects' transforms.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { runtime_ = std::make_unique<Engine::Runtime>(); }
  void TearDown() override { runtime_.reset(); }

  Engine::GameObject* Object(const char* name, glm::vec3 position, Engine::GameObject* parent = nullptr) {
    Engine::GameObject* o = runtime_->NewGameObject(name);
    if (parent) o->GetTransform().SetParent(&parent->GetTransform());
    o->GetTransform().SetPosition(position);
    return o;
  }
  /// A ball without gravity on `o`, far from anything else.
  static Engine::Rigidbody* MakeBall(Engine::GameObject* o) {
    o->AddComponent<Engine::SphereCollider>()->SetRadius(0.25f);
    auto* body = o->AddComponent<Engine::Rigidbody>();
    body->SetUseGravity(false);
    return body;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame(0.02);  // one fixed step each
  }

  std::unique_ptr<Engine::Runtime> runtime_;
};

TEST_F(PhysicsSceneTest, ARigidbodyKeepsItsMotionWhileItHasNoBodyAndHandsItOnWhenItGetsOne) {
  Engine::GameObject* o = Object("Ball", {0.0f, 5.0f, 0.0f});
  auto* body = o->AddComponent<Engine::Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  EXPECT_EQ(body->Velocity(), glm::vec3(1.0f, 0.0f, 0.0f)) << "no collider yet: kept by the rigidbody";

  o->AddComponent<Engine::SphereCollider>();
  Steps(5);
  EXPECT_NEAR(o->GetTransform().Position().x, 0.1f, 1e-5f) << "the body started with it";

  o->SetActive(false);
  EXPECT_EQ(body->Velocity(), glm::vec3(1.0f, 0.0f, 0.0f)) << "taken back from the body as it left";
  body->SetVelocity({0.0f, 0.0f, -2.0f});
  body->SetAngularVelocity({0.0f, 3.0f, 0.0f});
  Steps(5);
  EXPECT_NEAR(o->GetTransform().Position().x, 0.1f, 1e-5f) << "nothing moves it meanwhile";

  o->SetActive(true);
  EXPECT_EQ(body->Velocity(), glm::vec3(0.0f, 0.0f, -2.0f));
  EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.0f, 3.0f, 0.0f));
  Steps(5);
  EXPECT_NEAR(o->GetTransform().Position().z, -0.2f, 1e-5f);

  EXPECT_THROW(body->SetVelocity({NAN, 0.0f, 0.0f}), std::invalid_argument);
  body->SetKinematic(true);
  body->SetVelocity({5.0f, 0.0f, 0.0f});
  EXPECT_EQ(body->Velocity(), glm::vec3(0.0f)) << "a kinematic body ignores the velocity set";
}

// A body the step leaves where it was need not be written back, unless something else moved its
// object: here the object it rides on, written after it in the same pass.
TEST_F(PhysicsSceneTest, ARestingBodyOnAMovingObjectIsPutBackWhereItsBodyIsEveryStep) {
  Engine::GameObject* carrier = Object("Carrier", {0.0f, 5.0f, 0.0f});
  Engine::GameObject* rider = Object("Rider", {0.0f, 5.0f, 3.0f}, carrier);
  MakeBall(rider);                                         // its collider comes first
  MakeBall(carrier)->SetVelocity({1.0f, 0.0f, 0.0f});
  Steps(25);
  ASSERT_NEAR(carrier->GetTransform().Position().x, 0.5f, 1e-4f);
  // Each step writes the rider back, then the carrier's write drags it along by one step (0.02).
  EXPECT_LT(std::abs(rider->GetTransform().Position().x), 0.021f) << "the rider's body never moved";
}

TEST_F(PhysicsSceneTest, ARestingBallWhoseColliderCentreMovesKeepsTheColliderOnItsBody) {
  Engine::GameObject* o = Object("Ball", {0.0f, 5.0f, 0.0f});
  MakeBall(o);
  Steps(3);
  o->GetComponent<Engine::SphereCollider>()->SetCenter({0.0f, 1.0f, 0.0f});
  Steps(1);
  EXPECT_NEAR(o->GetTransform().Position().y, 4.0f, 1e-5f) << "the object moves so that the collider stays";
}

}  // namespace
