#include "pool/TableFixture.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "pool/ComputerLevel.h"
#include "pool/PocketTrigger.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::PocketTrigger;

/// Hand-made tables for the shot finder. With groups assigned the local player has the solids
/// and the computer the stripes.
class Finder : public TableFixture {
 protected:
  struct Found {
    glm::vec3 aim{0.0f};
    Ball* ball = nullptr;
    PocketTrigger* pocket = nullptr;
    float power = -1.0f;
  };

  using Placement = std::vector<std::pair<int, glm::vec2>>;


  int ComputerId() { return MatchManager::GetInstance()->PlayerIDs().at(1); }

  Found FindFor(int playerId) {
    Found f;
    f.aim = BasePlayer::FindBall(playerId, GetCue(), f.ball, f.pocket, f.power);
    return f;
  }

  PocketTrigger* Pocket(const std::string& name) {
    for (const auto& p : GetTable().Pockets()) {
      if (p && p->GetGameObject()->Name() == name) return p.Get();
    }
    ADD_FAILURE() << "no pocket " << name;
    return nullptr;
  }

  static std::string NameOf(const PocketTrigger* p) { return p ? p->GetGameObject()->Name() : "none"; }

  /// Where the cue ball's centre must be at contact to send `ball` towards `pocket`.
  static glm::vec3 Ghost(const Ball& ball, const PocketTrigger& pocket) {
    const glm::vec3 c = ball.GetTransform().Position();
    glm::vec3 v = pocket.GetPosition() - c;
    v.y = 0.0f;
    return c - glm::normalize(v) * (2.0f * kRadius);
  }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(Finder, OnTheBreakEveryoneAimsAtTheOneBallsCentreAtFullPower) {
  StartGame();
  ASSERT_TRUE(GetController().FirstFire());
  for (int id : MatchManager::GetInstance()->PlayerIDs()) {
    const Found f = FindFor(id);
    EXPECT_EQ(f.ball, GetTable().OneBall());
    EXPECT_EQ(f.pocket, nullptr);
    EXPECT_EQ(f.power, 1.0f);
    EXPECT_EQ(f.aim, GetTable().OneBall()->GetTransform().Position());
  }
}

TEST_F(Finder, TheFirstOwnBallInListOrderWithAClearPotIsChosen) {
  // Ball 9 has a long but clear pot into the far left corner; ball 10 sits on the lip of the
  // far right corner. A solid on the lip of a near corner has the easiest pot of all.
  struct Case {
    const char* name;
    Placement balls;
    int chosen;
    const char* pocket;
  };
  const Placement base = {{9, {-3.0f, -5.0f}}, {10, {5.0f, -10.6f}}};
  auto with = [&](std::pair<int, glm::vec2> extra) {
    auto balls = base;
    balls.push_back(extra);
    return balls;
  };
  const Case cases[] = {
      {"the earlier ball wins over the easier one", base, 9, "PocketCorner2"},
      {"a ball outside the group is passed over", with({3, {-5.0f, 10.6f}}), 9, "PocketCorner2"},
      {"an earlier ball the cue ball cannot reach is passed over", with({2, {-1.4f, -0.25f}}), 10,
       "PocketCorner3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Layout(c.balls, {0.0f, 4.0f});
    StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);

    const Found f = FindFor(ComputerId());
    ASSERT_EQ(f.ball, GetBall(c.chosen));
    EXPECT_EQ(NameOf(f.pocket), c.pocket);
    ExpectNear(f.aim, Ghost(*f.ball, *f.pocket));
  }
}

TEST_F(Finder, TheNearestFeasiblePocketWinsAndAnEqualDistanceKeepsTheEarlierPocket) {
  // The cue ball at the origin, the ball 6 units up the table: the two far corners are ahead.
  struct Case {
    const char* name;
    Placement balls;
    const char* pocket;
  };
  const Case cases[] = {
      {"right of the centre line: the right corner is nearer", {{9, {1.0f, 6.0f}}}, "PocketCorner1"},
      {"left of it: the left corner", {{9, {-1.0f, 6.0f}}}, "PocketCorner0"},
      {"on it: both at the same distance, the earlier in the list", {{9, {0.0f, 6.0f}}}, "PocketCorner0"},
      {"the nearer corner blocked by another ball", {{9, {1.0f, 6.0f}}, {2, {3.2f, 8.5f}}}, "PocketCorner0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Layout(c.balls, {0.0f, 0.0f});
    StartLaterShot(BallSchedule::SelectBallType);
    EXPECT_EQ(NameOf(BasePlayer::FindPocket(GetCue(), *GetBall(9))), c.pocket);
  }
}

TEST_F(Finder, APotStraightIntoAPocketsMouthIsClearThoughItsProbeMeetsNothing) {
  // The cushions leave the mouths open, so a clean pot's probe leaves the table untouched.
  Layout({{9, {-2.0f, 7.6f}}}, {0.0f, 5.6f});
  StartLaterShot(BallSchedule::SelectBallType);
  Ball& ball = *GetBall(9);
  PocketTrigger& corner = *Pocket("PocketCorner0");
  glm::vec3 way = corner.GetPosition() - ball.GetTransform().Position();
  way.y = 0.0f;
  ASSERT_FALSE(Cue::Ray3(*ball.SphereCollider(), way, GetCue().CheckLayerMask));
  EXPECT_EQ(BasePlayer::FindPocket(GetCue(), ball), &corner);
}

TEST_F(Finder, APocketBehindTheCueBallsLineToTheBallIsNeverChosen) {
  // The side pocket is the nearest and its pot is open, but it lies behind (or square to) the
  // line from the cue ball to the ball: the far corner is chosen.
  for (float ballZ : {1.0f, 0.0f}) {
    SCOPED_TRACE(ballZ);
    TearDown();
    SetUp();
    Layout({{9, {4.5f, ballZ}}}, {4.5f, -3.0f});
    StartLaterShot(BallSchedule::SelectBallType);
    Ball& ball = *GetBall(9);
    PocketTrigger& side = *Pocket("PocketSide5");
    glm::vec3 toSide = side.GetPosition() - ball.GetTransform().Position();
    toSide.y = 0.0f;
    // Nothing else stands in the way: no ball between the ball and the side pocket, and the
    // cue ball's line to the ghost point reaches the ball.
    const auto way = Cue::Ray3(*ball.SphereCollider(), toSide, GetCue().CheckLayerMask);
    EXPECT_FALSE(way && way->gameObject->CompareTag("Ball"));
    const auto contact = Cue::Ray3(*GetWhite().SphereCollider(),
                                   Ghost(ball, side) - GetWhite().GetTransform().Position(), GetCue().CheckLayerMask);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->gameObject, ball.GetGameObject());

    EXPECT_EQ(NameOf(BasePlayer::FindPocket(GetCue(), ball)), "PocketCorner1");
  }
}

TEST_F(Finder, WithoutAClearPotTheFirstOwnBallsCentreAtFullPower) {
  // A solid right in front of the cue ball hides both stripes; the side pockets are square to
  // the line and the near corners behind it.
  Layout({{2, {0.0f, 2.0f}}, {9, {0.0f, 0.0f}}, {10, {0.0f, -1.2f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  const Found f = FindFor(ComputerId());
  EXPECT_EQ(f.ball, GetBall(9));
  EXPECT_EQ(f.pocket, nullptr);
  EXPECT_EQ(f.power, 1.0f);
  EXPECT_EQ(f.aim, GetBall(9)->GetTransform().Position());
}

TEST_F(Finder, WithNoOwnBallLeftTheOriginWithNoBallAtFullPower) {
  Layout({{2, {0.0f, 0.0f}}, {3, {2.0f, -4.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  const Found f = FindFor(ComputerId());
  EXPECT_EQ(f.ball, nullptr);
  EXPECT_EQ(f.pocket, nullptr);
  EXPECT_EQ(f.power, 1.0f);
  EXPECT_EQ(f.aim, glm::vec3(0.0f));
}

TEST_F(Finder, AutoForceOnAStraightShot) {
  // Cue ball and ball 2 apart along +x: the ball leaves along +x, where the right side pocket
  // scores highest. Power = angle / 90 + (cue ball to ball + ball to that pocket) / 13 + 0.1.
  const float d1 = 2.0f;
  Layout({{9, {2.0f, 5.0f}}}, {0.0f, 5.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim({2.0f, 5.0f});
  Ball& ball = *GetBall(9);
  const float d2 = glm::distance(glm::vec2(5.9f, 0.0f), glm::vec2(2.0f, 5.0f));
  const float straight = (d1 + d2) / 13.0f + 0.1f;
  ASSERT_LT(straight, 0.8f);

  auto heading = [](float degrees) {
    const float r = glm::radians(degrees);
    return glm::vec3(std::cos(r), 0.0f, std::sin(r));
  };
  struct Case {
    const char* name;
    std::optional<glm::vec3> whiteTargetVec;
    float power;
  };
  const Case cases[] = {
      {"along the cue", std::nullopt, straight},
      {"a 9 degree cut", heading(9.0f), straight + 0.1f},
      {"an angle past 90 counts from the other side", heading(171.0f), straight + 0.1f},
      {"clamped at 1", heading(60.0f), 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3* vec = c.whiteTargetVec ? &*c.whiteTargetVec : nullptr;
    EXPECT_NEAR(BasePlayer::AutoForce(GetCue(), ball, vec), c.power, 1e-4f);
  }
}

TEST_F(Finder, AutoForceIsFullUnlessTheBallIsFirstOnTheCuesLine) {
  Layout({{9, {2.0f, 5.0f}}, {10, {1.0f, 5.0f}}}, {0.0f, 5.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  const glm::vec3 atBall(1.0f, 0.0f, 0.0f);
  Aim({2.0f, 5.0f});
  EXPECT_EQ(BasePlayer::AutoForce(GetCue(), *GetBall(9), &atBall), 1.0f) << "another ball first";
  Aim({0.0f, 9.0f});
  EXPECT_EQ(BasePlayer::AutoForce(GetCue(), *GetBall(10), &atBall), 1.0f) << "the cue looks elsewhere";
  Aim({1.0f, 5.0f});
  EXPECT_LT(BasePlayer::AutoForce(GetCue(), *GetBall(10), &atBall), 1.0f);
}

}  // namespace

namespace {

using BallPoolCore::Pool::ComputerLevel;

TEST_F(Finder, ComputerLevelsWeighFewerBallsAndMisjudgeMoreBelowTheTop) {
  // The computer's first stripe in list order has no pot; the second has a clear one.
  const Placement balls = {{9, {-1.4f, -0.25f}}, {2, {-1.4f, 0.25f}}, {10, {5.0f, -10.6f}}};
  Layout(balls, {-1.4f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  const Found best = FindFor(ComputerId());
  ASSERT_EQ(best.ball, GetBall(10));

  // The top level is the shot finder itself and draws nothing from the random sequence.
  Engine::Random::InitState(5);
  Found top;
  top.aim = ComputerLevel::Of(ComputerLevel::kTop).ChooseShot(ComputerId(), GetCue(), top.ball, top.pocket, top.power);
  EXPECT_EQ(top.aim, best.aim);
  EXPECT_EQ(top.power, best.power);
  const float next = Engine::Random::Value();
  Engine::Random::InitState(5);
  EXPECT_EQ(Engine::Random::Value(), next) << "the top level must leave the sequence untouched";

  // A beginner looks at one ball only: the blocked stripe, played straight.
  Found beginner;
  ComputerLevel::Of(0).ChooseShot(ComputerId(), GetCue(), beginner.ball, beginner.pocket, beginner.power);
  EXPECT_EQ(beginner.ball, GetBall(9));
  EXPECT_EQ(beginner.pocket, nullptr);

  // Below the top the heading and the weight spread round the chosen shot, more at each level
  // down; the aiming point stays as far from the cue ball.
  const glm::vec3 white = GetTable().WhiteBall()->GetTransform().Position();
  const glm::vec3 chosen = best.aim - white;
  double previous = 0.0;
  for (int level = ComputerLevel::kTop - 1; level >= ComputerLevel::kLowest; --level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ComputerLevel skill = ComputerLevel::Of(level);
    skill.ballsWeighed = std::numeric_limits<int>::max();
    double squares = 0.0;
    constexpr int kShots = 200;
    for (int i = 0; i < kShots; ++i) {
      Found f;
      f.aim = skill.ChooseShot(ComputerId(), GetCue(), f.ball, f.pocket, f.power);
      const glm::vec3 way = f.aim - white;
      EXPECT_NEAR(glm::length(way), glm::length(chosen), 1e-3f);
      EXPECT_GE(f.power, 0.13f);
      EXPECT_LE(f.power, 1.0f);
      const double degrees = Engine::Math::Angle(way, chosen);
      squares += degrees * degrees;
    }
    const double spread = std::sqrt(squares / kShots);
    EXPECT_NEAR(spread, skill.aimErrorDegrees, 0.25 * skill.aimErrorDegrees);
    EXPECT_GT(spread, previous);
    previous = spread;
  }
}

}  // namespace
