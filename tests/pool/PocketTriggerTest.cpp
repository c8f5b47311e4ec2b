// Pocketed balls go to the tray below the table: one neat row, each ball in its own place, at
// rest with its number up, and still there after the shot lets them go as plain bodies.

#include "TableFixture.h"

#include "engine/core/Math.h"
#include "engine/physics/Colliders.h"
#include "pool/PocketTrigger.h"

#include <vector>

namespace {

using BallPoolCore::Pool::PocketTrigger;

class PocketTray : public TableFixture {};

TEST_F(PocketTray, PocketedBallsRestInOneRowEachInItsOwnPlaceNumberUp) {
  StartGame();
  std::vector<PocketTrigger*> pockets;
  for (const auto& pocket : GetTable().Pockets()) pockets.push_back(pocket.Get());
  ASSERT_GE(pockets.size(), 3u);
  // Spinning and turned every which way, through three pockets, two through the same one.
  const std::vector<std::pair<int, PocketTrigger*>> drops = {
      {3, pockets[0]}, {11, pockets[2]}, {7, pockets[0]}, {15, pockets.back()}};
  std::vector<Engine::GameObject*> balls;
  for (const auto& [index, pocket] : drops) {
    Ball* ball = GetBall(index);
    ASSERT_NE(ball, nullptr);
    ball->GetTransform().SetRotation(Engine::Math::Euler(37.0f, 110.0f, -64.0f));
    auto* rb = ball->GetRigidbody();
    rb->SetKinematic(false);
    rb->SetAngularVelocity({30.0f, -12.0f, 8.0f});
    pocket->OnTriggerEnter(*ball->SphereCollider());
    balls.push_back(ball->GetGameObject());
  }
  Frames(30);
  // The shot ends: the balls are let go as plain bodies, and left alone for a while.
  for (Engine::GameObject* object : balls) object->GetComponent<Ball>()->OnAllBallStopping();
  Frames(240);

  const glm::vec3 first = balls.front()->GetTransform().Position();
  for (size_t i = 0; i < balls.size(); ++i) {
    const Engine::Transform& t = balls[i]->GetTransform();
    EXPECT_NEAR(t.Position().x, first.x, 1e-3f) << "ball " << i << " out of the row";
    EXPECT_NEAR(t.Position().y, first.y, 1e-3f) << "ball " << i << " at another height";
    const float angle = glm::degrees(glm::angle(t.Rotation()));
    EXPECT_LT(std::min(angle, 360.0f - angle), 1.0f) << "ball " << i << " does not show its number up";
    if (i > 0) {
      const glm::vec3 previous = balls[i - 1]->GetTransform().Position();
      EXPECT_NEAR(std::abs(t.Position().z - previous.z), 2 * kRadius + 0.08f, 1e-3f)
          << "balls " << i - 1 << " and " << i << " are not side by side";
    }
  }
}

}  // namespace
