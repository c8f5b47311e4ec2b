/*
 * Uses each of the six props on a real table and checks the result code, the stock left and the
 * effect on the cue, the shot or the player. Tests put a prop in the local player's stock through
 * Count, set up the table, then call Use, which picks the prop's type from its id. The
 * parameterised suite covers refusals in bad situations, and the tests after it cover what a
 * successful use does.
 */
#include "pool/TableFixture.h"

#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "engine/physics/Rigidbody.h"
#include "match/props/GameProps.h"

#include <array>

namespace {

class Props : public TableFixture {
 protected:
  // Props work only in the scene where rooms are visited; these checks use its table under the
  // base rules.
  const char* SceneName() const override { return "Game"; }
  void SetUp() override {
    // The base fixture goes first, since there must be a table before its controller can be
    // replaced.
    TableFixture::SetUp();
    ReplaceController<Controller>();
  }

  /// Uses prop `id` as the kind the game uses it as.
  static int32_t Use(int32_t id) {
    // The prop's type is a template argument and must be known at compile time, so a run-time id
    // has to be mapped by hand. A new prop needs a case here.
    switch (id) {
      case 1:
        return UseProp<AuxiliaryLineLengtheningProp>(1);
      case 2:
        return UseProp<AutoForceProp>(2);
      case 3:
        return UseProp<AuxiliaryAimingProp>(3);
      case 4:
        return UseProp<KeepPlayingProp>(4);
      case 5:
        return UseProp<ExpCardProp>(5);
      case 6:
        return UseProp<FreeBallProp>(6);
    }
    // Matches none of the results expected in this suite, so an id without a case fails the
    // comparison.
    return 99;
  }
  static int32_t& Count(int32_t id) { return GameDataManager::GetPlayerData()->props[id]; }
  float CueBallSpeed() { return glm::length(GetWhite().GetComponent<Engine::Rigidbody>()->Velocity()); }
};

// Powers of two, so that one case can hold several situations: OthersTurn | Rolling is 12.
enum Situation : int { NotHeld = 1, OutOfGame = 2, OthersTurn = 4, Rolling = 8, Over = 16 };

struct CheckCase {
  const char* name;
  int situation;
  std::array<int32_t, 6> results;  ///< props 1 to 6
};

class PropChecks : public Props, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PropChecks, RunInOrderAndTheFirstFailingOneDecides) {
  const CheckCase& c = GetParam();
  StartGame();
  for (int32_t id = 1; id <= 6; ++id) Count(id) = c.situation & NotHeld ? 0 : 1;
  if (c.situation & OthersTurn) GetController().NowPlayerID = 0;
  if (c.situation & Rolling) GetController().OnFireWhiteBall();
  if (c.situation & Over) GetController().GameOver(0);
  // Comes last because the steps above work on the controller of the game scene.
  if (c.situation & OutOfGame) runtime_->ResetScene("Hall");
  for (int32_t id = 1; id <= 6; ++id) {
    const int32_t before = Count(id);
    // Props share one table per case, so a use that succeeds must not alter the answer for the ids
    // after it.
    EXPECT_EQ(Use(id), c.results[id - 1]) << "prop " << id;
    // One is taken from the stock on success; a refusal costs nothing.
    EXPECT_EQ(Count(id), c.results[id - 1] == PropResult::Used ? before - 1 : before) << "prop " << id;
  }
}

// Cases with several situations fix the order of the checks: with the opponent's turn and rolling
// balls both set, the answer is -11 and not -12. Prop 5 needs only to be held, and prop 4 also
// needs the game scene.
INSTANTIATE_TEST_SUITE_P(
    Props, PropChecks,
    ::testing::Values(CheckCase{"NoneHeldComesFirst", NotHeld | OthersTurn | Over, {-1, -1, -1, -1, -1, -1}},
                      CheckCase{"OutsideTheGameScene", OutOfGame, {-10, -10, -10, -10, 0, -10}},
                      CheckCase{"TheOpponentsTurnBeforeRolling", OthersTurn | Rolling, {-11, -11, -11, 0, 0, -11}},
                      CheckCase{"WhileTheBallsRoll", Rolling, {-12, -12, -12, 0, 0, -12}},
                      CheckCase{"AfterTheGameIsOver", Over, {-13, -13, -13, 0, 0, -13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Props, TheLongerGuideScalesByTheTablesScaleOrThreeTimes) {
  StartGame();
  const auto row = GameModelManager::GetPropByID(1);
  ASSERT_NE(row, nullptr);
  struct Case {
    std::map<std::string, nlohmann::json> args;
    float scale;
  };
  // A missing Scale and one that is not a number both fall back to 3. A number counts tenths, so
  // 50 gives 5.0.
  for (const Case& c :
       {Case{row->args, 3.0f}, Case{{}, 3.0f}, Case{{{"Scale", "x"}}, 3.0f}, Case{{{"Scale", 50}}, 5.0f}}) {
    // The use before this one changed the scale and spent the prop, so both are set again for each
    // case.
    GetCue()._checkLineLengthScale = 1.0f;
    Count(1) = 1;
    // A copy is changed, which leaves the table's own row as it was for other tests.
    GamePropModel changed = *row;
    changed.args = c.args;
    ASSERT_EQ(changed.ParseTo<AuxiliaryLineLengtheningProp>()->Use(), PropResult::Used);
    EXPECT_FLOAT_EQ(GetCue()._checkLineLengthScale, c.scale) << nlohmann::json(c.args).dump();
  }
}

TEST_F(Props, AutoPowerIsTheFindersPowerForTheBallAhead) {
  // Ball 10 is the opponent's: its power is still measured.
  Layout({{10, {2.0f, 5.0f}}, {3, {-4.0f, -8.0f}}}, {0.0f, 5.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  Aim({2.0f, 5.0f});
  // Measured before the prop is used, because firing sets the cue ball moving.
  const float expected = BallPoolCore::Pool::BasePlayer::AutoForce(GetCue(), *GetBall(10));
  // At full power this test could not tell a measured shot from the full-power one at a cushion.
  ASSERT_LT(expected, 1.0f) << "a short straight shot needs less than full power";
  const float cuePower = GetCue()._power;
  Count(2) = 1;
  ASSERT_EQ(Use(2), PropResult::Used);
  EXPECT_EQ(GetController().GameState(), Controller::State::ROLLING) << "it fires at once";
  EXPECT_NEAR(CueBallSpeed(), cuePower * expected, 1e-3f);
}

TEST_F(Props, AutoPowerAtACushionIsFullPower) {
  Layout({{10, {2.0f, 5.0f}}}, {0.0f, 5.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  // The cue points away from ball 10, towards negative x, so no ball lies ahead.
  Aim({-5.6f, 5.0f});
  const float cuePower = GetCue()._power;
  Count(2) = 1;
  ASSERT_EQ(Use(2), PropResult::Used);
  EXPECT_NEAR(CueBallSpeed(), cuePower, 1e-3f);
}

TEST_F(Props, AutoAimTurnsTheCueOntoTheFindersPoint) {
  Layout({{2, {3.0f, 8.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::SelectBallType);
  // Starts facing away from ball 2, so the final heading can only be right if the prop turned the
  // cue.
  Aim({-5.0f, 4.0f});
  BallPoolCore::Pool::Ball* ball = nullptr;
  BallPoolCore::Pool::PocketTrigger* pocket = nullptr;
  float power = 0.0f;
  // Besides the point it returns, the finder fills in the ball, the pocket and the power.
  const glm::vec3 point = BallPoolCore::Pool::BasePlayer::FindBall(LocalId(), GetCue(), ball, pocket, power);
  ASSERT_EQ(ball, GetBall(2));
  Count(3) = 1;
  ASSERT_EQ(Use(3), PropResult::Used);
  const glm::vec3 heading = GetCue().GetTransform().Forward();
  const glm::vec3 toPoint = point - GetWhite().GetTransform().Position();
  // Height is dropped and both directions have length one, so a dot product above 0.9999 means
  // they differ by less than one degree.
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(heading.x, heading.z)), glm::normalize(glm::vec2(toPoint.x, toPoint.z))),
            0.9999f);
  EXPECT_EQ(GetCue().TargetBall.Get(), GetBall(2)) << "the guide follows";
}

TEST_F(Props, FreeBallGivesBallInHandTheExpCardExperienceAndTheLastOneSpentLeavesNone) {
  StartLaterShot(BallSchedule::SelectBallType);
  // Cleared first, so the Prop flag checked below must come from this use.
  GetController().Last_Foul_Type = Foul::None;
  Count(6) = 1;
  ASSERT_EQ(Use(6), PropResult::Used);
  EXPECT_TRUE(HasFlag(GetController().Last_Foul_Type, Foul::Prop));
  EXPECT_EQ(Count(6), 0);
  EXPECT_EQ(Use(6), PropResult::NotHeld) << "the last one is gone";

  // The card adds the table's Exp (200) as AddExp does, level-ups included.
  auto& player = *GameDataManager::GetPlayerData();
  const int32_t level = player.level;
  const int32_t exp = player.exp;
  Count(5) = 1;
  ASSERT_EQ(Use(5), PropResult::Used);
  // The card's outcome is kept, the player is put back to the same start, and AddExp runs from
  // there; the two outcomes must agree.
  const std::pair<int32_t, int32_t> carded{player.level, player.exp};
  player.level = level;
  player.exp = exp;
  GameDataManager::AddExp(200);
  EXPECT_EQ(carded, std::make_pair(player.level, player.exp));
  // Rules out a match in which neither way added anything.
  EXPECT_NE(carded, std::make_pair(level, exp));
}

}  // namespace
