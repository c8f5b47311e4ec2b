#include "pool/TableFixture.h"

#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace {

class Guide : public TableFixture {};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Guide, AimingAtABallsCentrePutsTheGhostTwoRadiiShortAndTheLinesAtRightAngles) {
  Layout({{2, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim({0.0f, 0.0f});
  Cue& cue = GetCue();
  ASSERT_EQ(cue.TargetBall.Get(), GetBall(2));
  ExpectNear(cue.TargetHitPos(), {0.0f, kRadius, 2 * kRadius});
  ExpectNear(glm::normalize(cue.TargetVec()), {0.0f, 0.0f, -1.0f});
  EXPECT_NEAR(glm::length(cue.TargetVec()), 1.5f * 2 * kRadius, 1e-3f) << "1.5 centre distances at scale 1";
  EXPECT_NEAR(glm::dot(cue.TargetVec(), cue.WhiteBallTargetVec()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(cue.WhiteBallTargetVec()), 0.5f, 1e-4f);
  EXPECT_TRUE(cue._checkLineOut->Enabled());
  EXPECT_TRUE(cue._checkLineWhite->Enabled());
  EXPECT_EQ(cue._checkBallSprite->color, glm::vec4(1.0f));
  ExpectNear(cue._checkBallSprite->GetTransform().Position(), cue.TargetHitPos());

  // The lengthening prop's scale of 3: 6.5 centre distances past the target, a 1.5-unit tangent.
  cue._checkLineLengthScale = 3.0f;
  cue.HandleRotate();
  EXPECT_NEAR(glm::length(cue.TargetVec()), 6.5f * 2 * kRadius, 1e-3f);
  EXPECT_NEAR(glm::length(cue.WhiteBallTargetVec()), 1.5f, 1e-4f);
}

TEST_F(Guide, ACutPutsTheGhostWhereTheCentresAreTwoRadiiApartOnTheTangentsSide) {
  Layout({{3, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim({0.3f, 0.0f});  // a thin cut to the left of the ball
  Cue& cue = GetCue();
  ASSERT_EQ(cue.TargetBall.Get(), GetBall(3));
  EXPECT_NEAR(glm::distance(cue.TargetHitPos(), GetBall(3)->GetTransform().Position()), 2 * kRadius, 1e-3f);
  // The target leaves along the line of centres; the cue ball goes off on the side it is moving to.
  const glm::vec3 centres = GetBall(3)->GetTransform().Position() - cue.TargetHitPos();
  EXPECT_GT(glm::dot(glm::normalize(cue.TargetVec()), glm::normalize(centres)), 0.9999f);
  EXPECT_GT(glm::dot(cue.WhiteBallTargetVec(), cue.GetTransform().Forward()), 0.0f);
}

TEST_F(Guide, AnOpponentsBallIsMarkedRedButStillPredicted) {
  Layout({{9, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  Aim({0.0f, 0.0f});
  Cue& cue = GetCue();
  EXPECT_EQ(cue.TargetBall.Get(), GetBall(9));
  EXPECT_EQ(cue._checkBallSprite->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(cue._checkLineOut->Enabled());
  EXPECT_FALSE(cue._checkLineWhite->Enabled());
}

TEST_F(Guide, AimingAtACushionDrawsOnlyTheInLineToIt) {
  Layout({}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim({3.0f, 4.0f});
  Cue& cue = GetCue();
  EXPECT_EQ(cue.TargetBall.Get(), nullptr);
  ExpectNear(cue._checkLineIn->GetPosition(1), {5.6f, kRadius, 4.0f});
  EXPECT_FALSE(cue._checkLineOut->Enabled());
}

TEST_F(Guide, PointToLineDistance) {
  EXPECT_FLOAT_EQ(Cue::DisPoint2Line({0, 0, 3}, {0, 0, 0}, {1, 0, 0}), 3.0f);
  EXPECT_FLOAT_EQ(Cue::DisPoint2Line({5, 0, 0}, {0, 0, 0}, {1, 0, 0}), 0.0f);
  // A point on a diagonal line: rounding may leave |v|^2 a hair below |p|^2; that is still 0.
  for (int k = 1; k <= 360; ++k) {
    const float a = Engine::Math::Deg2Rad * static_cast<float>(k);
    const glm::vec3 start(0.3f, kRadius, 4.1f);
    const glm::vec3 direction(std::sin(a), 0.0f, std::cos(a));
    const glm::vec3 point = start + direction * (1.0f + 0.037f * static_cast<float>(k));
    const float d = Cue::DisPoint2Line(point, start, start + direction);
    EXPECT_LT(d, 1e-3f) << k << " degrees";  // NaN fails this too
  }
}

TEST_F(Guide, DeadCentreAimsFromEveryDirectionPutTheGhostTwoRadiiShort) {
  // Every human turn starts aimed at a ball's centre: the ghost must sit on the line of centres,
  // two radii before the target, whichever way the line runs across the table.
  Layout({{2, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  const glm::vec3 target = GetBall(2)->GetTransform().Position();
  for (int k = 0; k < 72; ++k) {
    const float a = Engine::Math::Deg2Rad * (5.0f * static_cast<float>(k) + 2.5f);
    const float distance = 1.5f + 0.25f * static_cast<float>(k % 9);
    GetWhite().GetTransform().SetPosition(target + glm::vec3(std::sin(a), 0.0f, std::cos(a)) * distance);
    Frames(1);
    Aim({target.x, target.z});
    ASSERT_EQ(GetCue().TargetBall.Get(), GetBall(2)) << k;
    EXPECT_NEAR(glm::distance(GetCue().TargetHitPos(), target), 2 * kRadius, 1e-3f) << "aim " << k;
  }
}

TEST_F(Guide, TheHumansBreakStartsPointedAtTheOneBall) {
  StartGame();
  const glm::vec3 toOne = GetBall(1)->GetTransform().Position() - GetWhite().GetTransform().Position();
  EXPECT_GT(glm::dot(glm::normalize(toOne), GetCue().GetTransform().Forward()), 0.9999f);
  EXPECT_EQ(GetCue().TargetBall.Get(), GetBall(1));
}

}  // namespace
