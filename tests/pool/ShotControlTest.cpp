/*
 * Sends the cue the events of the power slider and the spin panel, and checks the power, the
 * strike and the spin that follow. A pull runs in the order CUE_MOUSE_DOWN, CUE_MOUSE_STAY,
 * CUE_MOUSE_UP: the first takes table input away, the second sets the power, and the release
 * either fires or just gives input back. Spin is stored on the cue and reaches the white ball,
 * scaled by power, when the cue fires.
 */
#include "pool/TableFixture.h"

namespace {

using Reg::AppEventType;
using Reg::EventDistribute;
using BallPoolCore::Pool::BasePlayer;

class ShotControl : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    StartGame();
  }
};

TEST_F(ShotControl, TheSliderSetsPowerWithinItsRange) {
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_DOWN);
  EXPECT_FALSE(BasePlayer::EnableInput);
  EXPECT_TRUE(GetCue().pullCue);
  // The pairs fit power = 0.13 + 0.87 x slider, with the slider held to 0..1: 0.5 gives 0.565, 2
  // counts as 1 and -1 as 0.
  const std::pair<float, float> cases[] = {{0.001f, 0.13087f}, {0.999f, 0.99913f}, {0.5f, 0.565f}, {2.0f, 1.0f}, {-1.0f, 0.13f}};
  for (const auto& [slider, power] : cases) {
    EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_STAY, slider);
    EXPECT_NEAR(GetCue().GetPowerScale(), power, 1e-5f) << slider;
  }
}

TEST_F(ShotControl, AReleaseWithNoPullOnlyGivesInputBack) {
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_DOWN);
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_STAY, 0.6f);
  // The release value of 0 decides, not the 0.6 held before it. The 20 frames that follow (0.33 s)
  // outlast the stick's 0.1 s travel, so a late strike would show.
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_UP, 0.0f);
  Frames(20);
  EXPECT_TRUE(BasePlayer::EnableInput);
  EXPECT_FALSE(GetCue().pullCue) << "the pull is over";
  EXPECT_EQ(GetController().GameState(), Controller::State::IDLE);
}

TEST_F(ShotControl, AReleaseStrikesAfterTheStickSpringsForward) {
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_DOWN);
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_STAY, 0.999f);
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_UP, 120.0f);
  Frames(3);
  EXPECT_EQ(GetController().GameState(), Controller::State::IDLE) << "0.1 s of stick travel first";
  EXPECT_LT(GetCue().GetPowerScale(), 0.99913f);
  // Three frames are 0.05 s and seven are 0.117 s, one on each side of the 0.1 s travel. The power
  // scale has already dropped by now, so the speed check below shows that the strike does not use
  // the falling value.
  Frames(4);
  EXPECT_EQ(GetController().GameState(), Controller::State::ROLLING);
  EXPECT_TRUE(BasePlayer::EnableInput);
  EXPECT_GT(glm::length(GetWhite().GetRigidbody()->Velocity()), 25.0f) << "fired at the power the pull reached";
}

TEST_F(ShotControl, AReleaseWhileTheBallsRollIsIgnored) {
  GetCue().FireWhiteBall(0.5f);
  Frames(1);
  ASSERT_EQ(GetController().GameState(), Controller::State::ROLLING);
  // The next player's cue is not showing, and the balls roll: nothing may fire.
  Cue& cue = *GetController().PlayerByID(LocalId())->Cue;
  cue.pullCue = true;
  EventDistribute::DisposeEvent(AppEventType::CUE_MOUSE_UP, 50.0f);
  EXPECT_FALSE(cue.pullCue);
  EXPECT_EQ(cue.GetState(), Cue::State::RollBall);
}

TEST_F(ShotControl, SpinFromTheHitPointIsScaledByPower) {
  EventDistribute::DisposeEvent(AppEventType::CHANGE_WHITE_HIT_POINT, glm::vec2(0.0f, -1.0f));
  EXPECT_EQ(GetCue()._torque, glm::vec2(0.0f, -1.0f));
  GetCue().FireWhiteBall(0.5f);
  // Back spin turns the ball about the axis across the shot, against its rolling direction.
  const glm::vec3 spin = GetWhite()._torque;
  const glm::vec3 across = GetCue().GetTransform().Right();
  EXPECT_NEAR(glm::dot(spin, across), -1.0f * GetCue()._torqueForce * 0.5f, 1e-3f)
      << "hit point -1 x the cue's torque force x power 0.5";
}

TEST_F(ShotControl, SpinFromTheHudGoesOnlyToTheCueOfTheHumanWhoseTurnItIs) {
  Cue& human = GetCue();
  const int computerId = MatchManager::GetInstance()->PlayerIDs().at(1);
  Cue& computer = *GetController().PlayerByID(computerId)->Cue;
  // The computer aims: its cue is showing and listening, but the spin panel is the human's.
  GetController().NowPlayerID = computerId;
  // HandleTurn acts on the id just set, so it has to come after the assignment.
  GetController().HandleTurn();
  EventDistribute::DisposeEvent(AppEventType::CHANGE_WHITE_HIT_POINT, glm::vec2(0.6f, 0.6f));
  EXPECT_EQ(computer._torque, glm::vec2(0.0f));
  EXPECT_EQ(human._torque, glm::vec2(0.0f));

  GetController().NowPlayerID = LocalId();
  GetController().HandleTurn();
  EventDistribute::DisposeEvent(AppEventType::CHANGE_WHITE_HIT_POINT, glm::vec2(-0.5f, 0.2f));
  EXPECT_EQ(human._torque, glm::vec2(-0.5f, 0.2f));
  EXPECT_EQ(computer._torque, glm::vec2(0.0f));
}

}  // namespace
