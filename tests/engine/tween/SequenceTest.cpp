/*
 * Steps sequences through fixed 1/60 s frames and checks what their items did and when. Items and
 * sequences carry Mark callbacks that append to one shared events list, so its order shows the
 * order of calls and the number after @ shows the frame. The blocks of the second test must stay
 * in order, since the list and the frame count carry on from one to the next.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenFixture.h"
#include "engine/tween/Tweens.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Engine::Ease;
using Engine::Sequence;
using Engine::Tween;
namespace Tweens = Engine::Tweens;

class SequenceTest : public TweenTesting::TweenFixture {
 protected:
  /// Records "name@frame" when called.
  std::function<void()> Mark(const std::string& name) {
    // Copies the name, because the callback runs frames later, when the caller's string may be
    // gone; the frame is read at the call.
    return [this, name] { events.push_back(name + "@" + std::to_string(runtime.FrameCount())); };
  }

  std::vector<std::string> events;
};

TEST_F(SequenceTest, PlaysItsItemsInTimeOrderAndEndsAfterItsLength) {
  float x = 0, other = 0, side = 0;
  Sequence seq = Tweens::NewSequence();
  // Times in seconds: a runs 0 to 0.1, b 0.1 to 0.2, c 0.1 to 0.15 beside b, an interval lasts to
  // 0.25, then comes the callback. Inserting d at 0 adds no length, so the total is 0.25 s, or 15
  // frames.
  seq.Append(ToValue(x, 1.0f, 0.1f).OnComplete(Mark("a")))
      .Append(ToValue(x, 0.0f, 0.1f).OnComplete(Mark("b")))
      .Join(ToValue(other, 1.0f, 0.05f).OnComplete(Mark("c")))
      .AppendInterval(0.05f)
      .AppendCallback(Mark("callback"))
      .Insert(0.0f, ToValue(side, 1.0f, 0.05f).OnComplete(Mark("d")));
  seq.OnComplete(Mark("sequence"));
  EXPECT_NEAR(seq.Duration(), 0.25f, 1e-6f);

  Frames(6);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(other, 0.0f) << "joined to b: has not started";
  Frames(3);
  // b read its start value (1) when it began, not when it was made (0).
  EXPECT_NEAR(x, 1.0f - Engine::Evaluate(Ease::OutQuad, 0.5f), 1e-5f);
  Frames(10);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"d@3", "a@6", "c@9", "b@12", "callback@15", "sequence@15"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillStopsTheRestKillTrueFinishesItAndChildrenFollowTheSequence) {
  TestSupport::LogCapture log;
  auto* tip = runtime.NewGameObject("FoulTip");
  auto& t = tip->GetTransform();
  // The foul tip's hide: wait, shake, wait, hide.
  auto hide = [&](const std::string& name) {
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.1f)
        .Append(Tweens::PunchRotation(t, {0, 0, -10}, 0.3f, 2, 1.0f))
        .AppendInterval(1.6f)
        .AppendCallback(Mark(name));
    return s;
  };
  Sequence first = hide("first");
  Frames(3);
  first.Kill();
  Sequence second = hide("second");
  Frames(120);
  EXPECT_EQ(events, (std::vector<std::string>{"second@123"}));  // 2.0 s after frame 3
  EXPECT_FALSE(first.IsActive());

  float v = 0;
  int done = 0;
  Tween child = ToValue(v, 1.0f, 0.5f).OnComplete([&] { ++done; });
  Sequence third = Tweens::NewSequence();
  third.AppendInterval(0.2f).Append(child).AppendCallback(Mark("third"));
  child.Kill();  // the sequence drives it now
  child.Pause();
  Frames(6);
  EXPECT_TRUE(child.IsActive());
  third.Append(ToValue(v, 2.0f, 0.1f));  // too late: the sequence has started
  EXPECT_TRUE(log.Contains("cannot add"));
  // 0.1 s of the 0.2 s interval has passed, so the child has not begun; finishing still sets its
  // end value and runs both callbacks at once. v at 1, not 2, shows that the late item was
  // refused.
  third.Kill(true);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(events.back(), "third@" + std::to_string(runtime.FrameCount()));

  // A child whose object is destroyed stops; the sequence goes on.
  auto* coin = runtime.NewGameObject("Coin");
  // The destroyed child still fills its 0.5 s, so the next callback comes 30 frames after this
  // count.
  const int64_t madeAfter = runtime.FrameCount();
  Sequence fourth = Tweens::NewSequence();
  fourth.Append(Tweens::Move(coin->GetTransform(), {1, 0, 0}, 0.5f).OnComplete(Mark("coin")))
      .AppendCallback(Mark("fourth"));
  Frames(1);
  runtime.Destroy(coin);
  Frames(40);
  EXPECT_EQ(events.back(), "fourth@" + std::to_string(madeAfter + 30));  // 0.5 s on
  EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("coin@", 0) == 0; }));
}

}  // namespace
