/*
 * Plays whole shots on the real table and checks where the balls end up, which foul is recorded,
 * whose turn follows and who wins. The usual path is to lay out a rack, start the game at a stage,
 * aim, then fire and run frames until the shot has been evaluated; results are read after that.
 * Aiming comes after the cue ball is placed, because the direction depends on where it lies. Tests
 * with several cases call TearDown and SetUp themselves, so that each case gets a new runtime and
 * scene.
 */
#include "pool/TableFixture.h"

#include "engine/core/Math.h"
#include "pool/PlayingSurface.h"

#include <cmath>

namespace {

class Shot : public TableFixture {
 protected:
  /// Where a ball must be hit to send it toward `to`: the ghost-ball point.
  static glm::vec2 Ghost(glm::vec2 ball, glm::vec2 to) { return ball - glm::normalize(to - ball) * (2 * kRadius); }
  static glm::vec2 CornerTarget() { return {5.45f, 11.05f}; }

  // Drops the height and returns (x, z), the same plane coordinates that Layout and Aim take.
  glm::vec2 CuePos() {
    const glm::vec3 p = GetWhite().GetTransform().Position();
    return {p.x, p.z};
  }
  // Relies on the ball having left the table, when the lookup gives null. ExpectSoundTable runs
  // while balls still roll, so it reads the Pocketed flag as well.
  bool Pocketed(int index) { return GetBall(index) == nullptr; }
  int TurnId() { return GetController().NowPlayerID; }
  Foul LastFoul() { return GetController().Last_Foul_Type; }

  /// Every ball on the table lies on the cloth inside the cushions and apart from every other.
  void ExpectSoundTable() {
    const auto& surface = *GetTable().GetComponent<BallPoolCore::Pool::PlayingSurface>();
    std::vector<glm::vec3> centres;
    std::vector<std::string> names;
    for (const auto& ball : GetTable().Balls()) {
      if (!ball || ball->Pocketed) continue;
      const glm::vec3 c = ball->GetTransform().Position();
      // A failed ASSERT leaves this helper only, not the test that called it, so a caller in a
      // loop has to look at HasFatalFailure.
      ASSERT_NEAR(c.y, kRadius, 1e-3f) << ball->Name() << " left the cloth";
      // Balls inside a pocket's mouth may pass the cushion line a little on their way in.
      ASSERT_GT(c.x, surface.xRange[0] - 0.7f) << ball->Name();
      ASSERT_LT(c.x, surface.xRange[1] + 0.7f) << ball->Name();
      ASSERT_GT(c.z, surface.zRange[0] - 0.7f) << ball->Name();
      ASSERT_LT(c.z, surface.zRange[1] + 0.7f) << ball->Name();
      // Each ball is compared with those already collected, so a pair is measured once. The limit
      // is 0.56 - 0.001 = 0.559 between centres, which lets touching balls pass.
      for (size_t k = 0; k < centres.size(); ++k) {
        ASSERT_GT(glm::distance(c, centres[k]), 2 * kRadius - 1e-3f) << ball->Name() << " and " << names[k] << " at frame " << Engine::Time::FrameCount();
      }
      names.push_back(ball->Name());
      centres.push_back(c);
    }
  }
};

TEST_F(Shot, AStraightPotIntoACornerKeepsTheTurnAndCountsForTheShooter) {
  // Ball at about (3.33, 8.93) and cue ball at (1.21, 6.81), both on the 45-degree line to the
  // corner, so no cut is needed.
  const glm::vec2 ball = CornerTarget() - glm::normalize(glm::vec2(1, 1)) * 3.0f;
  Layout({{2, ball}, {12, {-3.0f, -6.0f}}}, ball - glm::normalize(glm::vec2(1, 1)) * 3.0f);
  StartLaterShot(BallSchedule::SelectBallType);
  Aim(ball);
  Shoot(0.5f);
  EXPECT_TRUE(Pocketed(2));
  EXPECT_EQ(LastFoul(), Foul::None);
  EXPECT_EQ(TurnId(), LocalId());
  EXPECT_EQ(GetController()._singleGameDataModel->PlayerDatas.at(LocalId()).GoalBallCount, 1);
}

TEST_F(Shot, AStraightPotIntoASidePocket) {
  Layout({{3, {4.0f, 0.0f}}}, {1.0f, 0.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim({4.0f, 0.0f});
  Shoot(0.4f);
  EXPECT_TRUE(Pocketed(3));
  EXPECT_EQ(TurnId(), LocalId());
}

TEST_F(Shot, ACutGoesWhereTheGuideShowed) {
  const glm::vec2 ball = CornerTarget() - glm::normalize(glm::vec2(1, 1)) * 4.0f;
  const glm::vec2 ghost = Ghost(ball, CornerTarget());
  // The cue ball comes in 35 degrees off the line to the pocket.
  const glm::vec2 line = glm::normalize(CornerTarget() - ball);
  const float a = Engine::Math::Deg2Rad * 35.0f;
  // Turns the pocket line, which runs at 45 degrees, to 80 degrees. The cue ball then starts 3
  // units back from the ghost point (2.23, 7.83), at about (1.71, 4.87), and is aimed at that
  // point rather than at the ball.
  const glm::vec2 approach(line.x * std::cos(a) - line.y * std::sin(a), line.x * std::sin(a) + line.y * std::cos(a));
  Layout({{4, ball}}, ghost - approach * 3.0f);
  StartLaterShot(BallSchedule::SelectBallType);
  Aim(ghost);
  EXPECT_EQ(GetCue().TargetBall.Get(), GetBall(4));
  EXPECT_GT(glm::dot(glm::normalize(GetCue().TargetVec()), glm::vec3(line.x, 0, line.y)), 0.999f);
  Shoot(0.7f);
  EXPECT_TRUE(Pocketed(4));
}

TEST_F(Shot, AScratchIsAFoulAndTheCueBallComesBackForTheNextPlayer) {
  Layout({{5, {-3.0f, -6.0f}}}, {3.0f, 8.6f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim(CornerTarget());
  Shoot(0.4f);
  // The comparison is exact, so a further foul flag on top of the scratch would fail it.
  EXPECT_EQ(LastFoul(), Foul::None | Foul::WhiteBallInPocket);
  EXPECT_NE(TurnId(), LocalId());
  // Back on the scene's start spot, not where the layout had put it.
  EXPECT_EQ(GetWhite().GetTransform().Position(), glm::vec3(0.0f, kRadius, 5.6f));
  EXPECT_EQ(GetWhite().initPos, glm::vec3(0.0f, kRadius, 5.6f));
  EXPECT_FALSE(GetWhite().Pocketed);
}

TEST_F(Shot, AfterAScratchACueBallOnTheStartSpotIsPutOnTheNearestFreeSpotAlongTheTable) {
  // Ball 6 lies 0.32 from the start spot (0, 5.6), a little off the long axis through it.
  Layout({{5, {-3.0f, -6.0f}}, {6, {0.1f, 5.9f}}}, {3.0f, 8.6f});
  StartLaterShot(BallSchedule::SelectBallType);
  Aim(CornerTarget());
  Shoot(0.4f);
  ASSERT_EQ(LastFoul(), Foul::None | Foul::WhiteBallInPocket);
  // The start spot is blocked because 0.32 is less than the 0.56 two centres need. With ball 6 off
  // by 0.1 in x, the gap along z is sqrt(0.3136 - 0.01) = 0.551, which puts the cue ball near z =
  // 5.349.
  const glm::vec3 six = GetBall(6)->GetTransform().Position();
  const glm::vec3 white = GetWhite().GetTransform().Position();
  EXPECT_GE(glm::distance(white, six), 2 * kRadius - 1e-4f) << "not inside ball 6";
  EXPECT_FLOAT_EQ(white.x, GetWhite().initPos.x) << "moved along the long axis only";
  // Touching ball 6 on the near side: 0.25 from the spot, where the far side would be 0.85.
  EXPECT_NEAR(white.z, six.z - std::sqrt(4 * kRadius * kRadius - (six.x - white.x) * (six.x - white.x)), 2e-3f);
}

TEST_F(Shot, AShotFromCloseRangeGivesTheTargetTheCueBallsSpeed) {
  // The cue ball meets the ball within the first physics step after the strike, before any
  // frame has sampled its velocity. Each start phase puts that step in a different place in
  // the frame.
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE(phase);
    TearDown();
    SetUp();
    Layout({{2, {0.0f, 0.0f}}}, {0.0f, 2 * kRadius + 0.01f});
    StartLaterShot(BallSchedule::SelectBallType);
    Frames(phase);
    Aim({0.0f, 0.0f});
    GetCue().FireWhiteBall(0.5f);
    // Read before a frame runs, so this is the launch speed, not one already changed by the
    // contact. The centres start 0.57 apart, a gap of just 0.01.
    const float fired = glm::length(GetWhite().GetRigidbody()->Velocity());
    ASSERT_GT(fired, 1.0f);
    Frames(3);
    EXPECT_GT(glm::length(GetBall(2)->GetRigidbody()->Velocity()), 0.8f * fired);
  }
}

TEST_F(Shot, FoulsAreClassifiedAsTheRulesSay) {
  struct Case {
    const char* name;
    BallSchedule stage;
    BallType group;
    glm::vec2 cueBall;
    glm::vec2 aim;
    float power;
    Foul foul;
    bool turnPasses;
  };
  const Case cases[] = {
      {"soft miss touching nothing", BallSchedule::SelectBallType, BallType::None, {0, 4}, {0, 0}, 0.13f,
       Foul::None | Foul::WallNotEnough, true},
      {"cue ball into a cushion only", BallSchedule::SelectBallType, BallType::None, {0, 4}, {5, 4}, 0.3f, Foul::None,
       true},
      {"opponent's ball first", BallSchedule::GoalBall, BallType::SmallBall, {0, 3}, {0, 0}, 0.6f,
       Foul::None | Foul::HitError, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Ball 9 is the opponent's when the local group is SmallBall, and ball 1 lies out of the way.
    // The second case shows that a turn can pass without a foul: the cue ball reaches a cushion,
    // nothing is potted, and no ball in hand is given.
    Layout({{9, {0.0f, 0.0f}}, {1, {-4.0f, -9.0f}}}, c.cueBall);
    StartLaterShot(c.stage, c.group);
    Aim(c.aim);
    Shoot(c.power);
    EXPECT_EQ(LastFoul(), c.foul);
    EXPECT_EQ(TurnId() != LocalId(), c.turnPasses);
    Frames(1);  // the marker follows on the cue ball's next frame
    EXPECT_EQ(GetWhite().Hand()->ActiveSelf(), c.foul != Foul::None) << "ball in hand after a foul only";
  }
}

TEST_F(Shot, ALegalAndAnIllegalBreak) {
  StartGame();
  std::vector<int> raised;
  const Reg::Callback open(this, "open", [&](const Reg::AppEvent&) { raised.push_back(5); });
  Reg::EventDistribute::AddLintener(Reg::AppEventType::BALL_OPEN, open);
  Shoot(1.0f);
  // The callback holds a reference to a local vector, so it must be gone before the test returns.
  // Removing it here also keeps the second break out of the count.
  Reg::EventDistribute::RemoveLister(Reg::AppEventType::BALL_OPEN, open);
  EXPECT_FALSE(HasFlag(LastFoul(), Foul::WallNotEnough)) << "a full-power break sends four balls to a cushion";
  EXPECT_EQ(raised, std::vector<int>{5}) << "the break is reported as BALL_OPEN";
  EXPECT_FALSE(GetController().FirstFire());

  TearDown();
  SetUp();
  StartGame();
  Shoot(0.3f);
  EXPECT_TRUE(HasFlag(LastFoul(), Foul::WallNotEnough));
}

TEST_F(Shot, TheBlackEndsTheGame) {
  const glm::vec2 ball = CornerTarget() - glm::normalize(glm::vec2(1, 1)) * 3.0f;
  const glm::vec2 cue = ball - glm::normalize(glm::vec2(1, 1)) * 3.0f;
  // Potted on the break: the breaker loses.
  Layout({{8, ball}, {2, {-3, -6}}}, cue);
  // StartGame, unlike StartLaterShot, leaves the first-fire state alone, so potting the black here
  // counts as the break.
  StartGame();
  Aim(ball);
  Shoot(0.5f);
  ASSERT_EQ(GetController().GameState(), Controller::State::GAME_OVER);
  EXPECT_NE(GetController()._singleGameDataModel->WinID, LocalId());
  // The turn still passes to the computer, but nothing leaves the end of the game: it neither
  // winds up nor strikes, and a shot fired anyway moves nothing.
  const glm::vec3 rest = GetWhite().GetTransform().Position();
  runtime_->Frame(kFrame);  // the ended game puts the cue down
  int powerChanges = 0;
  float lastPower = GetCue().GetPowerScale();
  // 900 frames are 15 s of game time. A frame counts as a change when its power differs from the
  // frame before, so even a brief wind-up is noticed.
  for (int i = 0; i < 15 * 60; ++i) {
    runtime_->Frame(kFrame);
    powerChanges += GetCue().GetPowerScale() != lastPower;
    lastPower = GetCue().GetPowerScale();
  }
  EXPECT_EQ(powerChanges, 0) << "no wind-up";
  GetCue().FireWhiteBall(1.0f);
  runtime_->Frame(kFrame);
  EXPECT_EQ(GetController().GameState(), Controller::State::GAME_OVER);
  EXPECT_LT(glm::distance(GetWhite().GetTransform().Position(), rest), 1e-4f);

  // Potted while on the black: the shooter wins.
  TearDown();
  SetUp();
  // Has to follow SetUp, which clears the same manager, and precede the start of the turn, after
  // which the cue is expected to target the black.
  BallsManager::instance()->SetBlackList(LocalId());
  Layout({{8, ball}, {10, {-3, -6}}}, cue);
  StartLaterShot(BallSchedule::BlackBallEnter, BallType::SmallBall);
  EXPECT_EQ(GetCue().HitBallType, BallType::BlackBall);
  Aim(ball);
  Shoot(0.5f);
  ASSERT_EQ(GetController().GameState(), Controller::State::GAME_OVER);
  EXPECT_EQ(GetController()._singleGameDataModel->WinID, LocalId());
}

TEST_F(Shot, ACushionReturnsTheBallAtTheMirrorAngle) {
  Layout({{6, {-4.0f, -9.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  const glm::vec2 dir = glm::normalize(glm::vec2(5.0f, -2.0f));
  Aim(glm::vec2(0.0f, 4.0f) + dir * 5.0f);
  Shoot(0.25f);
  // The centre meets the cushion one radius before its face (x = 5.6).
  const float t = (5.6f - kRadius) / dir.x;
  // With dir = (0.928, -0.371), t is 5.32 / 0.928 = 5.73 and the contact lies at about (5.32,
  // 1.87). The bounce flips x and keeps z.
  const glm::vec2 contact = glm::vec2(0.0f, 4.0f) + dir * t;
  const glm::vec2 mirrored(-dir.x, dir.y);
  const glm::vec2 travelled = CuePos() - contact;
  ASSERT_GT(glm::length(travelled), 1.0f) << "the ball came off the cushion";
  // Divided by the length travelled, the cross product is the sine of the angle to the mirror
  // line; 0.02 allows about 1.1 degrees. It is also zero for the opposite direction, hence the dot
  // product check. The length check above keeps the division away from zero.
  const float cross = travelled.x * mirrored.y - travelled.y * mirrored.x;
  EXPECT_NEAR(cross / glm::length(travelled), 0.0f, 0.02f) << "off the mirror line";
  EXPECT_GT(glm::dot(travelled, mirrored), 0.0f);
}

TEST_F(Shot, AFullPowerShotThroughTheRackLeavesNoBallInsideAnotherOrOffTheTable) {
  for (const glm::vec2 start : {glm::vec2(0.0f, 5.6f), glm::vec2(0.12f, -4.0f)}) {
    TearDown();
    SetUp();
    StartGame();
    GetWhite().GetTransform().SetPosition(glm::vec3(start.x, kRadius, start.y));
    Aim({0.0f, -6.5f});
    // Fired directly instead of through Shoot, so the table can be checked after each frame and
    // not just at rest.
    GetCue().FireWhiteBall(1.0f);
    for (int frame = 0; frame < 60 * 12; ++frame) {
      Frames(1);
      ExpectSoundTable();
      if (HasFatalFailure()) return;
      if (GetController().GameState() != Controller::State::ROLLING) break;
    }
    EXPECT_NE(GetController().GameState(), Controller::State::ROLLING) << "all balls at rest within 12 s";
  }
}

TEST_F(Shot, BackSpinDrawsTheCueBallBackAlongEitherAxis) {
  struct Case {
    glm::vec2 cue;
    glm::vec2 ball;
  };
  for (const Case& c : {Case{{0.0f, 3.0f}, {0.0f, -1.0f}}, Case{{-3.0f, 5.0f}, {1.0f, 5.0f}}}) {
    TearDown();
    SetUp();
    Layout({{2, c.ball}}, c.cue);
    StartLaterShot(BallSchedule::SelectBallType);
    Aim(c.ball);
    Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_WHITE_HIT_POINT, glm::vec2(0.0f, -1.0f));
    Shoot(0.6f);
    const glm::vec2 shot = glm::normalize(c.ball - c.cue);
    // This is the cue ball's centre at the moment of contact. In the first case it is (0, -0.44)
    // with the shot along -z, so the cue ball must finish beyond z = 0.56.
    const glm::vec2 contact = c.ball - shot * (2 * kRadius);
    EXPECT_LT(glm::dot(CuePos() - contact, shot), -1.0f) << "the cue ball came back at least a unit from the contact";
  }
}

TEST_F(Shot, TheFoulTipIsRaisedAfterEveryShotEvenACleanOne) {
  Layout({{9, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  std::vector<Foul> tips;
  const Reg::Callback tip(this, "tip", [&](const Reg::AppEvent& e) { tips.push_back(e.GetValue<Foul>()); });
  Reg::EventDistribute::AddLintener(Reg::AppEventType::GAME_FOUL_TIPS_SHOW, tip);
  Aim({0.0f, 0.0f});
  Shoot(0.5f);
  Reg::EventDistribute::RemoveLister(Reg::AppEventType::GAME_FOUL_TIPS_SHOW, tip);
  // Comparing the whole vector also proves that the tip came exactly once.
  EXPECT_EQ(tips, std::vector<Foul>{Foul::None});
}

}  // namespace
