#include "pool/TableFixture.h"

#include "engine/camera/Camera.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/tween/AnimationCurve.h"
#include "pool/AIPlayer.h"
#include "pool/PocketTrigger.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

using BallPoolCore::Pool::AIPlayer;

/// The computer's turn on the real table; with groups assigned the computer has the stripes.
class Computer : public TableFixture {
 protected:
  /// What a turn did, in seconds of game time from the moment the turn was handed over.
  struct TurnLog {
    std::vector<double> windUpStarts;
    std::vector<std::pair<double, float>> power;  ///< the cue's power after every frame
    double firedAt = -1.0;
    float firedPower = -1.0f;
    glm::vec3 firedFrom{0.0f};
  };

  int ComputerId() { return MatchManager::GetInstance()->PlayerIDs().at(1); }
  AIPlayer& Ai() { return *dynamic_cast<AIPlayer*>(GetController().PlayerByID(ComputerId())); }
  Cue& AiCue() { return *Ai().Cue; }

  /// Hands the turn to the computer, as the controller does when the turn passes.
  void ComputerTurn() {
    GetController().NowPlayerID = ComputerId();
    turnStart_ = Engine::Time::GameTime();
    GetController().HandleTurn();
  }

  /// Plays frames of the computer's turn until it fires or `seconds` have passed.
  TurnLog RunTurn(double seconds) {
    TurnLog log;
    // The power as the cue ball takes it: the impulse is the cue's full force times the power.
    const Engine::Connection fired = GetWhite().OnFireWhiteBallEvent.Connect([&] {
      const Engine::Rigidbody& body = *GetWhite().GetRigidbody();
      log.firedAt = Engine::Time::GameTime() - turnStart_;
      log.firedPower = glm::length(body.Velocity()) * body.Mass() / AiCue()._power;
      log.firedFrom = GetWhite().GetTransform().Position();
    });
    int count = Ai().count;
    for (int frame = 0; frame < seconds * 60 && log.firedAt < 0.0; ++frame) {
      runtime_->Frame(kFrame);
      const double t = Engine::Time::GameTime() - turnStart_;
      if (Ai().count > count) log.windUpStarts.push_back(t);
      count = Ai().count;
      log.power.emplace_back(t, AiCue().GetPowerScale());
    }
    return log;
  }

  /// Degrees between the cue's heading and the line from the cue to the computer's aiming point.
  float AimError() {
    const glm::vec3 toAim = Ai().onHitPosForWhite - AiCue().GetTransform().Position();
    return Engine::Math::Angle(AiCue().GetTransform().Forward(), toAim);
  }

  double turnStart_ = 0.0;
};

constexpr double kSlack = 0.1;  // a few frames: each step of the turn starts on the frame after the last ends

TEST_F(Computer, OnTheBreakItAimsAtTheOneBallsCentreAtFullPower) {
  StartGame();
  ComputerTurn();
  EXPECT_EQ(Ai().ball.Get(), GetTable().OneBall());
  EXPECT_EQ(Ai().pocket.Get(), nullptr);
  EXPECT_EQ(Ai().powerScale, 1.0f);
  EXPECT_EQ(Ai().onHitPosForWhite, GetTable().OneBall()->GetTransform().Position());
  RunTurn(1.6);  // the longest turning curve
  EXPECT_EQ(Ai().count, 1) << "the first wind-up starts when the turn ends";
  EXPECT_LT(AimError(), 0.01f);
}

TEST_F(Computer, ItsPowerIsFullUnlessTheTargetIsStraightAheadAlongTheWorldForwardAxis) {
  // The cue starts every turn facing world forward (+z), and the power is measured along it.
  struct Case {
    const char* name;
    glm::vec2 cueBall;
    bool full;
  };
  const Case cases[] = {
      {"ball ahead along +z", {5.0f, 6.0f}, false},
      {"ball off to the side", {3.5f, 6.0f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Layout({{9, {5.1f, 8.5f}}}, c.cueBall);
    StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
    ComputerTurn();
    ASSERT_EQ(Ai().ball.Get(), GetBall(9));
    ASSERT_NE(Ai().pocket.Get(), nullptr) << "a clear pot in both cases";
    if (c.full) {
      EXPECT_EQ(Ai().powerScale, 1.0f);
    } else {
      EXPECT_GT(Ai().powerScale, 0.1f);
      EXPECT_LT(Ai().powerScale, 0.9f);
    }
  }
}

TEST_F(Computer, TheShippedCurvesEaseTheTurnOntoTheAimingPoint) {
  const std::vector<Engine::AnimationCurve> shipped = [&] {
    StartGame();
    return Ai().Curves();
  }();
  ASSERT_GE(shipped.size(), 3u);
  std::set<float> durations;
  for (size_t i = 0; i < shipped.size(); ++i) {
    SCOPED_TRACE("curve " + std::to_string(i));
    const Engine::AnimationCurve& curve = shipped[i];
    const float duration = curve.EndTime();
    durations.insert(duration);
    EXPECT_GE(duration, 0.6f);
    EXPECT_LE(duration, 1.5f);
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(duration), 1.0f) << "the turn must end exactly on the aiming point";

    TearDown();
    SetUp();
    Layout({{9, {3.0f, 0.0f}}}, {0.0f, 4.0f});
    StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
    Ai().SetCurves({curve});
    ComputerTurn();
    const glm::vec3 start = AiCue().GetTransform().Forward();
    const glm::vec3 toAim = Ai().onHitPosForWhite - AiCue().GetTransform().Position();
    const float total = Engine::Math::Angle(start, toAim);
    ASSERT_GT(total, 30.0f);

    // The share of the turn done follows the curve, overshoot included.
    float peak = 0.0f;
    for (int frame = 0; frame < 200 && Ai().count == 0; ++frame) {
      Frames(1);
      peak = std::max(peak, Engine::Math::Angle(start, AiCue().GetTransform().Forward()));
    }
    const double t = Engine::Time::GameTime() - turnStart_;
    EXPECT_NEAR(t, duration, kSlack) << "the first wind-up starts when the turn ends";
    EXPECT_LT(AimError(), 0.01f);
    float curvePeak = 0.0f;
    for (int k = 0; k <= 100; ++k) curvePeak = std::max(curvePeak, curve.Evaluate(duration * k / 100.0f));
    EXPECT_NEAR(peak / total, curvePeak, 0.01f);
  }
  EXPECT_EQ(durations.size(), shipped.size()) << "each curve its own pace";
}

TEST_F(Computer, ACurveEndingAtTimeZeroTurnsAtOnceAndWindsUpAtOnce) {
  Layout({{9, {3.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  Ai().SetCurves({Engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}})});
  ComputerTurn();
  ASSERT_GT(AimError(), 30.0f);
  Frames(1);
  EXPECT_LT(AimError(), 0.01f);
  EXPECT_EQ(Ai().count, 1);
}

TEST_F(Computer, OneToThreeWindUpsOfTwoAndAHalfSecondsThenTheShotAtItsPower) {
  // The wind-ups are drawn at random; two dozen seeded turns show every number of them (a
  // fourth, were the cap on feints lost, shows in about one turn in nine). Odd seeds play at
  // full power, even ones at a measured power below it, which no first wind-up can match.
  constexpr float kTurn = 0.8f;
  std::set<size_t> seen;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TearDown();
    SetUp();
    const bool measured = seed % 2 == 0;
    if (measured) {
      Layout({{9, {5.1f, 8.5f}}}, {5.0f, 6.0f});
    } else {
      Layout({{9, {3.0f, 0.0f}}}, {0.0f, 4.0f});
    }
    StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
    Ai().SetCurves({Engine::AnimationCurve::Linear(0.0f, 0.0f, kTurn, 1.0f)});
    Engine::Random::InitState(seed);
    ComputerTurn();
    const glm::vec3 spot = GetWhite().GetTransform().Position();
    const TurnLog log = RunTurn(kTurn + 3 * 2.5 + 1.0);

    ASSERT_GE(log.firedAt, 0.0) << "the computer never fired";
    ASSERT_EQ(Ai().powerScale < 1.0f, measured);
    const size_t n = log.windUpStarts.size();
    ASSERT_GE(n, measured ? 2u : 1u);
    ASSERT_LE(n, 3u);
    seen.insert(n);
    for (size_t k = 0; k < n; ++k) {
      EXPECT_NEAR(log.windUpStarts[k], kTurn + 2.5 * k, kSlack * (k + 1));
      // Each wind-up first draws the cue all the way back.
      float lowest = 1.0f;
      for (const auto& [t, p] : log.power) {
        if (std::abs(t - (log.windUpStarts[k] + 1.0)) < 0.05) lowest = std::min(lowest, p);
      }
      EXPECT_EQ(lowest, 0.0f);
    }
    EXPECT_NEAR(log.firedAt, log.windUpStarts.back() + 2.5, kSlack);
    EXPECT_NEAR(log.firedPower, Ai().powerScale, 1e-4f);
    EXPECT_EQ(log.firedFrom, spot);
    EXPECT_EQ(Ai().count, 0) << "reset by the shot";
  }
  EXPECT_EQ(seen, (std::set<size_t>{1, 2, 3}));
}

TEST_F(Computer, WithNoGroupBallItStillTurnsWindsUpAndFiresOnce) {
  // Only solids left for the stripes' player; and the turn is handed over twice (a restart),
  // which must not leave two turns running.
  Layout({{2, {0.0f, 0.0f}}}, {0.0f, 4.0f});
  StartLaterShot(BallSchedule::GoalBall, BallType::SmallBall);
  ComputerTurn();
  ComputerTurn();
  EXPECT_EQ(Ai().ball.Get(), nullptr);
  EXPECT_EQ(Ai().onHitPosForWhite, glm::vec3(0.0f));
  int shots = 0;
  const Reg::Callback counter(this, "shots", [&](const Reg::AppEvent&) { ++shots; });
  Reg::EventDistribute::AddLintener(Reg::AppEventType::FIRE_WHITE_BALL, counter);
  Frames(60 * 10);
  Reg::EventDistribute::RemoveLister(Reg::AppEventType::FIRE_WHITE_BALL, counter);
  EXPECT_EQ(shots, 1);
}

TEST_F(Computer, NeverTakesBallInHand) {
  // At the break the cue ball is in hand: a human may drag it, the computer plays it where it lies.
  struct Case {
    const char* name;
    bool computer;
  };
  for (const Case& c : {Case{"the human drags it", false}, Case{"the computer leaves it", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartGame();
    if (c.computer) ComputerTurn();
    const glm::vec3 spot = GetWhite().GetTransform().Position();
    const glm::vec2 screen(Engine::Camera::Main()->WorldToScreenPoint(spot));
    auto pointer = [&](Engine::InputEvent::Kind kind, glm::vec2 at) {
      Engine::InputEvent event;
      event.kind = kind;
      event.position = at;
      Engine::Input::State().Queue(event);
      Frames(1);
    };
    const glm::vec2 aside = screen + glm::vec2(0.0f, 60.0f);  // across the table
    pointer(Engine::InputEvent::Kind::PointerDown, screen);
    pointer(Engine::InputEvent::Kind::PointerMove, aside);
    pointer(Engine::InputEvent::Kind::PointerUp, aside);
    EXPECT_EQ(GetWhite().GetTransform().Position() != spot, !c.computer);
    if (c.computer) {
      EXPECT_TRUE(BallPoolCore::Pool::BasePlayer::EnableInput);
      const TurnLog log = RunTurn(1.6 + 3 * 2.5 + 1.0);
      ASSERT_GE(log.firedAt, 0.0);
      EXPECT_EQ(log.firedFrom, spot);
    }
  }
}

}  // namespace
