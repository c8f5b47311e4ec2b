// Bodies are drawn between their last two physics states: physics steps every 0.02 s, frames come
// every 1/60 s, so without this one frame in six would show a moving ball standing still.

#include "RenderFixture.h"

#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SphereRenderer.h"

#include <vector>

namespace {

class DrawnBetweenSteps : public RenderFixture {
 protected:
  /// A ball flying (no gravity, nothing near) at `velocity`.
  Engine::SphereRenderer* AddFlyingBall(glm::vec3 velocity) {
    Engine::GameObject* o = runtime_->NewGameObject("Ball");
    o->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    o->AddComponent<Engine::SphereCollider>()->SetRadius(0.25f);
    body_ = o->AddComponent<Engine::Rigidbody>();
    body_->SetUseGravity(false);
    body_->SetVelocity(velocity);
    return o->AddComponent<Engine::SphereRenderer>();
  }
  Engine::Rigidbody* body_ = nullptr;
};

TEST_F(DrawnBetweenSteps, AMovingBallAdvancesEvenlyEveryFrameWhileItsTransformJumpsBySteps) {
  Engine::SphereRenderer* ball = AddFlyingBall({0.0f, 0.0f, -3.0f});
  std::vector<float> drawn;
  std::vector<float> stepped;
  for (int frame = 0; frame < 30; ++frame) {
    runtime_->Frame(1.0 / 60.0);
    drawn.push_back(ball->DrawnPose().position.z);
    stepped.push_back(ball->GetTransform().Position().z);
  }
  int still = 0;
  for (size_t i = 3; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i] - drawn[i - 1], -3.0f / 60.0f, 1e-4f) << "frame " << i;
    if (stepped[i] == stepped[i - 1]) ++still;
    // Never ahead of the physics: the last state is where it is drawn at the latest.
    EXPECT_GE(drawn[i], stepped[i] - 1e-5f);
    EXPECT_LE(drawn[i], stepped[i] + 0.06f + 1e-5f);
  }
  EXPECT_GE(still, 4) << "the physics itself stands still in some frames";
}

TEST_F(DrawnBetweenSteps, MovesByGameCodeAndFrozenBodiesAreDrawnWhereTheyAre) {
  Engine::SphereRenderer* ball = AddFlyingBall({0.0f, 0.0f, -3.0f});
  for (int frame = 0; frame < 7; ++frame) runtime_->Frame(1.0 / 60.0);
  ASSERT_GT(runtime_->FixedStepFraction(), 0.1) << "the frame falls between two steps";

  // Parked somewhere else (as a pocket parks a ball): shown there at once, not swept there.
  const glm::vec3 parked(-7.0f, 0.5f, 3.0f);
  ball->GetTransform().SetPosition(parked);
  EXPECT_EQ(ball->DrawnPose().position, parked);
  runtime_->Frame(1.0 / 60.0);
  EXPECT_NEAR(ball->DrawnPose().position.x, parked.x, 1e-5f) << "the next steps start from the new place";

  body_->SetKinematic(true);
  runtime_->Frame(1.0 / 60.0);
  EXPECT_EQ(ball->DrawnPose().position, ball->GetTransform().Position());
  EXPECT_EQ(ball->DrawnPose().rotation, ball->GetTransform().Rotation());
}

}  // namespace
