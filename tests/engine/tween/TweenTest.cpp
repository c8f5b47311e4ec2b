/*
 * Checks single tweens by creating them, stepping the runtime a known number of 1/60 s frames and
 * comparing values, callback counts and completion frames. Durations are mostly whole numbers of
 * frames, such as 0.1 s for 6, so a test can look at the frame before the end and at the end
 * itself. Tweens write to local variables or to transforms, and the callbacks capture those locals
 * by reference, so the locals must outlive the frames that are run. The cases cover timing,
 * delays, loops, eases, killing, destroyed targets and throwing callbacks.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenFixture.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TweenSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

using Engine::Ease;
using Engine::GameObject;
using Engine::Tween;
namespace Tweens = Engine::Tweens;
namespace M = Engine::Math;

using TweenTesting::kFrame;

/// Angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped. Rounding can lift the product of two equal rotations just above 1, where acos gives
  // NaN; the minimum prevents that.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return 2.0f * std::acos(d) * M::Rad2Deg;
}

using TweenTest = TweenTesting::TweenFixture;

TEST_F(TweenTest, ReachesItsEndExactlyAndCompletesOnceInTheFrameItsTimeIsUp) {
  // 0.7 + (0.1 - 0.7) × 1 is not 0.1 in floats: the end must be set, not computed.
  float value = 0.7f;
  int completed = 0;
  std::vector<float> seen;
  Tween tween = ToValue(value, 0.1f, 0.1f)
                    .OnUpdate([&] { seen.push_back(value); })
                    .OnComplete([&] { ++completed; });
  EXPECT_EQ(value, 0.7f) << "nothing moves before the frame runs";
  Frames(5);
  EXPECT_EQ(completed, 0);
  EXPECT_GT(value, 0.1f);
  // Stops the test here if the count is wrong, because seen[2] is read next. That entry is frame
  // 3, at 0.05 s of 0.1 s: 0.7 - 0.6 × 0.75 = 0.25.
  ASSERT_EQ(seen.size(), 5u);
  // Default ease is OutQuad: half the time, three quarters of the way.
  EXPECT_NEAR(seen[2], 0.7f - 0.6f * 0.75f, 1e-5f);
  Frames(1);  // 6 × 1/60 s = 0.1 s
  EXPECT_EQ(value, 0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.IsActive());
  Frames(5);
  EXPECT_EQ(completed, 1);
  // The completing frame also called OnUpdate, which makes six calls for six frames, and the five
  // frames after it added none.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(Engine::TweenSystem::Get().ActiveCount(), 0);
}

/// Starts a 0.1 s tween in its first Update, and a 0.05 s one when that completes.
class TweensInUpdate : public Engine::Component {
 public:
  float first = 0, second = 0;
  int firstDoneFrame = 0, secondDoneFrame = 0;
  void Update() override {
    // Update runs again in later frames; without this flag each of them would start another chain
    // of tweens.
    if (started_) return;
    started_ = true;
    Tweens::To([this] { return first; }, [this](float v) { first = v; }, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .OnComplete([this] {
          firstDoneFrame = static_cast<int>(Engine::Time::FrameCount());
          Tweens::To([this] { return second; }, [this](float v) { second = v; }, 1.0f, 0.05f)
              .OnComplete([this] { secondDoneFrame = static_cast<int>(Engine::Time::FrameCount()); });
        });
  }

 private:
  bool started_ = false;
};

TEST_F(TweenTest, MadeInUpdateItMovesThatFrameAndMadeInACallbackItWaitsForTheNext) {
  auto* maker = runtime.NewGameObject("Maker")->AddComponent<TweensInUpdate>();
  Frames(1);
  EXPECT_NEAR(maker->first, 1.0f / 6, 1e-5f) << "advanced by frame 1's time in frame 1";
  Frames(8);
  EXPECT_EQ(maker->firstDoneFrame, 6);
  // Made during frame 6's tween pass: moves in frames 7, 8, 9.
  EXPECT_EQ(maker->secondDoneFrame, 9);
  EXPECT_EQ(maker->second, 1.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  float value = 0;
  int completedAt = 0;
  // The delay takes frames 1 to 3 and the movement frames 4 to 9. After six frames the tween is
  // 0.05 s into its 0.1 s, so from 0.5 it stands at 0.5 + 0.5 × 0.5 = 0.75.
  ToValue(value, 1.0f, 0.1f).SetDelay(0.05f).SetEase(Ease::Linear).OnComplete([&] {
    completedAt = static_cast<int>(runtime.FrameCount());
  });
  Frames(2);
  EXPECT_EQ(value, 0.0f);
  value = 0.5f;  // changed during the delay: the tween starts from here
  Frames(4);     // 0.1 s in: half way
  EXPECT_NEAR(value, 0.75f, 1e-5f);
  Frames(2);
  EXPECT_EQ(completedAt, 0);
  Frames(1);  // 0.15 s
  EXPECT_EQ(completedAt, 9);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, ZeroTimeScaleHoldsTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  ToValue(scaled, 1.0f, 0.1f);
  // With this flag the tween keeps running while the time scale is 0; the one above has no flag
  // and stands still.
  Tween real = ToValue(unscaled, 1.0f, 0.1f).SetUpdate(true);
  runtime.SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_FALSE(real.IsActive());
  runtime.SetTimeScale(1);
  // Six frames are the whole 0.1 s, so reaching the end now shows that the ten frames at scale 0
  // counted for nothing.
  Frames(6);
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, KillStopsWithoutCompletingKillTrueCompletesAndPauseHolds) {
  float a = 0, b = 0, c = 0;
  int aDone = 0, bDone = 0, cDone = 0;
  Tween ta = ToValue(a, 1.0f, 0.5f).OnComplete([&] { ++aDone; });
  Tween tb = ToValue(b, 1.0f, 0.5f).OnComplete([&] { ++bDone; });
  Tween tc = ToValue(c, 1.0f, 0.1f).OnComplete([&] { ++cDone; });
  Frames(2);
  const float aAt = a;
  ta.Kill();
  // Finishes on the spot: the end value and the OnComplete call are checked below before another
  // frame runs.
  tb.Kill(true);
  tc.Pause();
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(bDone, 1);
  EXPECT_TRUE(tc.IsActive());
  EXPECT_FALSE(tc.IsPlaying());
  const float cAt = c;
  Frames(30);
  EXPECT_EQ(a, aAt);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(c, cAt) << "paused";
  tc.Play();
  // Five frames of play so far, about 0.083 s of 0.1 s. Had the 30 paused frames counted, the
  // tween would have completed already.
  Frames(3);
  EXPECT_EQ(cDone, 0);
  Frames(1);  // 2 + 4 frames of play = 0.1 s
  EXPECT_EQ(cDone, 1);
  // Handles of finished tweens are inert.
  ta.Complete();
  tb.Kill(true);
  tc.Pause();
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  float a = 0, b = 0, c = 0, d = 0;
  int aSteps = 0, dDone = 0;
  Tween ta;
  // The lambda captures ta by reference, so the handle is declared first and assigned afterwards.
  // That works because the callback first runs inside Frames, when ta already holds this tween.
  ta = ToValue(a, 1.0f, 0.5f).OnUpdate([&] {
    if (++aSteps == 2) ta.Kill();
  });
  Tween tc = ToValue(c, 1.0f, 0.5f);
  Tween tb;
  // One callback changes the set of tweens in three ways while the system is going through it: it
  // kills its own finished tween, kills another one and adds a new one. b ends in frame 3, so d
  // moves in frames 4 to 6.
  tb = ToValue(b, 1.0f, 0.05f).OnComplete([&] {
    tb.Kill();
    tc.Kill();
    ToValue(d, 1.0f, 0.05f).OnComplete([&] { ++dDone; });
  });
  Frames(3);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FALSE(tc.IsActive());
  EXPECT_EQ(d, 0.0f) << "made in the tween pass: waits for the next frame";
  Frames(3);
  EXPECT_EQ(dDone, 1);
  EXPECT_EQ(aSteps, 2);
  EXPECT_EQ(Engine::TweenSystem::Get().ActiveCount(), 0);
}

class Holder : public Engine::Component {
 public:
  float value = 0;
};

TEST_F(TweenTest, DestroyedTargetStopsTheTweenSilently) {
  GameObject* ball = runtime.NewGameObject("Ball");
  int steps = 0, done = 0;
  Tween move = Tweens::Move(ball->GetTransform(), {5, 0, 0}, 0.5f)
                   .OnUpdate([&] { ++steps; })
                   .OnComplete([&] { ++done; });
  auto* holder = runtime.NewGameObject("Holder")->AddComponent<Holder>();
  // The two lambdas hold a plain pointer to the component, which tells the tween nothing about its
  // lifetime. SetTarget ties them together, so the tween stops when the holder is destroyed
  // instead of calling through a dead pointer.
  Tween bound = Tweens::To([holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.0f,
                           0.5f)
                    .SetTarget(holder)
                    .OnComplete([&] { ++done; });
  Frames(2);
  runtime.Destroy(ball);
  runtime.Destroy(holder);
  // Two of the tweens' 30 frames have run. Forty more go well past the end, so a tween that had
  // survived would have completed and raised done.
  Frames(40);
  // Destruction happens at the end of the next frame, which still moves the ball once.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(bound.IsActive());
  move.Complete();  // harmless on a dead target
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, FailingCallbacksAreLoggedAndTheFrameGoesOn) {
  TestSupport::LogCapture log;
  GameObject* tip = runtime.NewGameObject("FoulTip");
  float a = 0, b = 0, broken = 0;
  int setterCalls = 0;
  Tween ta = Tweens::MoveLocal(tip->GetTransform(), {1, 0, 0}, 0.05f).OnComplete([] {
    throw std::runtime_error("complete broke");
  });
  // A healthy tween among the failing ones; its reaching 1 shows that their exceptions did not cut
  // the tween pass short.
  Tween tb = ToValue(a, 1.0f, 0.1f);
  Tween tc = Tweens::To([&] { return broken; },
                        [&](float) {
                          ++setterCalls;
                          throw std::runtime_error("setter broke");
                        },
                        1.0f, 0.1f);
  // Lasts 0.02 s, a little over one frame, so it ends in frame 2. Unlike a throwing setter, a
  // throwing OnUpdate does not stop the tween, and b still reaches 1.
  ToValue(b, 1.0f, 0.02f).OnUpdate([] { throw std::runtime_error("update broke"); });
  Frames(10);
  EXPECT_TRUE(log.Contains("FoulTip"));
  EXPECT_TRUE(log.Contains("complete broke"));
  EXPECT_TRUE(log.Contains("update broke"));
  EXPECT_FALSE(ta.IsActive());
  // The end position was written before OnComplete threw, so the exception costs neither the final
  // value nor the end of the tween.
  EXPECT_EQ(tip->GetTransform().LocalPosition().x, 1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  // A throwing setter would throw every frame: it is logged once and the tween stops.
  EXPECT_EQ(setterCalls, 1);
  EXPECT_FALSE(tc.IsActive());
  const auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("setter broke") != std::string::npos; }),
            1);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  float yoyo = 0, restart = 0;
  int yoyoDone = 0;
  // Two yoyo loops are one trip out and one back, 12 frames in all, so the tween ends on its start
  // value. OnComplete runs once after both, not once per loop.
  ToValue(yoyo, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(2, Engine::LoopType::Yoyo).OnComplete([&] {
    ++yoyoDone;
  });
  Tween tr = ToValue(restart, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(3);
  EXPECT_NEAR(tr.Duration(), 0.3f, 1e-6f);
  Frames(9);  // 0.15 s: half way back
  EXPECT_NEAR(yoyo, 0.5f, 1e-5f);
  EXPECT_NEAR(restart, 0.5f, 1e-5f);
  Frames(3);
  EXPECT_EQ(yoyo, 0.0f);
  EXPECT_EQ(yoyoDone, 1);
  // Frame 17 of 18 for three loops of 0.1 s. The restarting tween ends on 1 and does not jump back
  // to 0 after its last loop.
  Frames(5);
  EXPECT_TRUE(tr.IsActive());
  Frames(1);
  EXPECT_EQ(restart, 1.0f);
  EXPECT_FALSE(tr.IsActive());
}

TEST_F(TweenTest, FromSetsTheGivenValueAtOnceAndPlaysBackToTheCurrentOne) {
  GameObject* vs = runtime.NewGameObject("vs");
  vs->GetTransform().SetLocalScale(glm::vec3(1));
  // From turns the tween round: 4 becomes the start and the scale of 1 set above becomes the end.
  // The start is written by this call, before a frame runs.
  Tweens::Scale(vs->GetTransform(), 4.0f, 0.1f).From();
  EXPECT_EQ(vs->GetTransform().LocalScale(), glm::vec3(4));
  Frames(3);
  EXPECT_GT(vs->GetTransform().LocalScale().x, 1.0f);
  EXPECT_LT(vs->GetTransform().LocalScale().x, 4.0f);
  Frames(3);
  EXPECT_EQ(vs->GetTransform().LocalScale(), glm::vec3(1));
}

TEST_F(TweenTest, RotationsTakeTheShortWayRound) {
  GameObject* cue = runtime.NewGameObject("Cue");
  auto& t = cue->GetTransform();
  t.SetRotation(M::Euler(0, 10, 0));
  // 350 degrees is the same heading as -10, so the short way from 10 is 20 degrees through 0, and
  // half of it gives the identity rotation. Blending the plain angles would give 180 at that
  // point.
  Tweens::Rotate(t, glm::vec3(0, 350, 0), 0.1f).SetEase(Ease::Linear);
  Frames(3);
  EXPECT_LT(AngleBetween(t.Rotation(), glm::quat(1, 0, 0, 0)), 0.1f) << "through 0, not through 180";
  Frames(3);
  EXPECT_LT(AngleBetween(t.Rotation(), M::Euler(0, -10, 0)), 0.1f);

  t.SetPosition({1, 0, 1});
  // The target lies straight along -z from the position set above, so the forward vector must end
  // at (0, 0, -1) after 12 frames.
  Tweens::LookAt(t, {1, 0, -4}, 0.2f);
  Frames(12);
  EXPECT_NEAR(glm::distance(t.Forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-4f);
}

TEST_F(TweenTest, CurveEaseFollowsACurveAuthoredInSeconds) {
  // A turning curve: 0.5 s long, overshoots, ends at 1.
  const Engine::AnimationCurve curve({{0, 0, 0, 0}, {0.3f, 1.1f, 0, 0}, {0.5f, 1, 0, 0}});
  float turn = 0;
  // The duration is the curve's own end time, so one second of curve is one second of tween. From
  // 0 to 2 the value is twice the curve: at its 1.1 peak in frame 18 it reads 2.2, beyond the end
  // value.
  ToValue(turn, 2.0f, curve.EndTime()).SetEase(curve);
  for (int k = 1; k <= 30; ++k) {
    Frames(1);
    EXPECT_NEAR(turn, 2.0f * curve.Evaluate(static_cast<float>(k * kFrame)), 1e-4f) << k;
  }
  EXPECT_EQ(turn, 2.0f);

  // A curve that ends short stops short; one whose only key is at time 0 ends at once.
  float shortTurn = 0, instant = 0;
  int instantDone = 0;
  ToValue(shortTurn, 1.0f, 0.1f).SetEase(Engine::AnimationCurve::Linear(0, 0, 0.1f, 0.8f));
  // With a duration of zero there is no progress to divide out; the first frame must still set the
  // end value and call OnComplete.
  ToValue(instant, 1.0f, 0.0f).SetEase(Engine::AnimationCurve({{0, 1, 0, 0}})).OnComplete([&] {
    ++instantDone;
  });
  Frames(1);
  EXPECT_EQ(instant, 1.0f);
  EXPECT_EQ(instantDone, 1);
  Frames(5);
  EXPECT_NEAR(shortTurn, 0.8f, 1e-6f);
}

TEST_F(TweenTest, PunchesSwingAroundTheStartAndReturnExactlyToIt) {
  GameObject* tip = runtime.NewGameObject("Tip");
  auto& t = tip->GetTransform();
  const glm::quat start = M::Euler(0, 0, 30);
  t.SetLocalRotation(start);
  const glm::quat began = t.LocalRotation();
  Tween shake = Tweens::PunchRotation(t, {0, 0, -10}, 0.3f, 2, 1.0f);
  float deepest = 0;
  for (int k = 0; k < 17; ++k) {
    Frames(1);
    deepest = std::max(deepest, AngleBetween(t.LocalRotation(), began));
    EXPECT_TRUE(shake.IsActive());
  }
  Frames(1);  // 18 frames = 0.3 s
  EXPECT_FALSE(shake.IsActive());
  EXPECT_NEAR(deepest, 10.0f, 0.05f);
  // Compares the four components rather than the angle, so a negated quaternion, which is the same
  // rotation, would fail here too.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(t.LocalRotation()[i], began[i], 1e-6f);

  struct Case {
    float elasticity;
    bool swingsBack;
  };
  // With elasticity 1 the punch swings to both sides of x = 2, up to about 3 and no lower than 1.
  // With 0 it may not drop below 1.9. In both cases 60 frames bring it back to exactly 2.
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.elasticity);
    t.SetLocalPosition({2, 0, 0});
    Tweens::PunchPosition(t, {1, 0, 0}, 1.0f, 10, c.elasticity);
    float high = 2, low = 2;
    for (int k = 0; k < 60; ++k) {
      Frames(1);
      high = std::max(high, t.LocalPosition().x);
      low = std::min(low, t.LocalPosition().x);
    }
    EXPECT_NEAR(high, 3.0f, 0.02f);
    EXPECT_EQ(low < 2.0f - 0.1f, c.swingsBack) << low;
    EXPECT_GE(low, 1.0f - 1e-5f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2, 0, 0));
  }
}

TEST_F(TweenTest, PathFliesThroughItsPointsAndEndsOnTheLast) {
  GameObject* coin = runtime.NewGameObject("Coin");
  auto& t = coin->GetTransform();
  t.SetPosition({0, 0, 0});
  const std::vector<glm::vec3> points{{4, 0, 0}, {5, 3, 0}};
  int doneAt = 0;
  Tweens::Path(t, points, 0.8f).SetEase(Ease::Linear).SetDelay(0.05f).OnComplete([&] {
    doneAt = static_cast<int>(runtime.FrameCount());
  });
  float nearest = 1e9f;
  // The frame limit ends the loop even if the tween never completes; the check on doneAt then
  // fails instead of the test hanging.
  for (int k = 0; k < 60 && doneAt == 0; ++k) {
    Frames(1);
    nearest = std::min(nearest, glm::distance(t.Position(), points[0]));
  }
  EXPECT_EQ(doneAt, 51);  // 0.85 s
  // Positions are seen once per frame, so the path can step over the point. About 7.2 units over
  // 48 moving frames puts samples roughly 0.15 apart, hence a tolerance instead of an exact match.
  EXPECT_LT(nearest, 0.1f);
  EXPECT_EQ(t.Position(), points[1]);
}

TEST_F(TweenTest, FadeOnAColourMovesOnlyItsAlpha) {
  glm::vec4 color{0.2f, 0.4f, 0.6f, 1.0f};
  // The getter supplies the current colour as the tween runs, so the setter receives the other
  // three channels as they are now, not as they were at the start.
  Tweens::Fade([&] { return color; }, [&](glm::vec4 c) { color = c; }, 0.0f, 0.1f);
  Frames(3);
  color.x = 0.9f;  // someone else recolours meanwhile: kept
  Frames(3);
  EXPECT_EQ(color, glm::vec4(0.9f, 0.4f, 0.6f, 0.0f));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweens) {
  GameObject* a = runtime.NewGameObject("A");
  GameObject* b = runtime.NewGameObject("B");
  Tween ta = Tweens::Move(a->GetTransform(), {1, 0, 0}, 0.5f);
  Tween ta2 = Tweens::Scale(a->GetTransform(), 2.0f, 0.5f);
  Tween tb = Tweens::Move(b->GetTransform(), {1, 0, 0}, 0.5f);
  Frames(1);
  // Returns how many tweens it stopped. The true also completes them, so the scale is 2 at once
  // although one frame of 30 has run.
  EXPECT_EQ(Tweens::Kill(a->GetTransform(), true), 2);
  EXPECT_EQ(a->GetTransform().LocalScale(), glm::vec3(2));
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(ta2.IsActive());
  EXPECT_TRUE(tb.IsActive());
}

}  // namespace
