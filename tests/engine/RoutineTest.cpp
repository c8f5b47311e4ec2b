/*
 * Checks how coroutines advance under a Runtime: each runs at once to its first wait and is then
 * resumed from Frame. The small coroutines at the top report through pointers to the test's
 * locals, so a test can step frames by hand and read the progress between them. Each test creates
 * its Runtime before starting a routine, since StartRoutine and StopRoutine are not handed one.
 */
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Engine::Routine;
using Engine::Runtime;

constexpr double kFrame = 1.0 / 60;

Routine RecordAfter(double seconds, std::vector<double>* times) {
  co_await Engine::WaitForSeconds(seconds);
  times->push_back(Engine::Time::GameTime());
}

// Has no end of its own, so it runs until it is stopped. The first increment comes before the
// first wait, so the count is one for the start plus one per resumed frame.
Routine CountFrames(int* counter) {
  for (;;) {
    ++*counter;
    co_await Engine::NextFrame();
  }
}

Routine FailLater() {
  co_await Engine::NextFrame();
  throw std::runtime_error("routine broke");
}

Routine WaitFor(bool* flag, int* done) {
  // The lambda copies the pointer, not the value, so each check sees the flag as it is then.
  co_await Engine::WaitUntil([flag] { return *flag; });
  ++*done;
}

TEST(Routine, WaitsOnGameTimeAndNeverFinishesInTheFrameItBegan) {
  Runtime runtime;
  std::vector<double> times;
  Engine::StartRoutine(RecordAfter(0.0, &times));
  EXPECT_TRUE(times.empty()) << "a zero wait still waits for a later frame";
  runtime.Frame(kFrame);
  ASSERT_EQ(times.size(), 1u);

  times.clear();
  Engine::StartRoutine(RecordAfter(0.5, &times));
  const double startedAt = runtime.GameTime();
  int frames = 0;
  // The limit of 100 frames turns a wait that never ends into a failed check instead of a hang.
  while (times.empty() && frames < 100) {
    runtime.Frame(kFrame);
    ++frames;
  }
  ASSERT_EQ(times.size(), 1u);
  // Thirty additions of 1/60 may land a hair under 0.5, hence the small allowance.
  EXPECT_GE(times[0] - startedAt, 0.5 - 1e-9);
  EXPECT_EQ(frames, 30);

  // Game time stands still under a zero time scale, and so does the wait.
  times.clear();
  Engine::StartRoutine(RecordAfter(0.1, &times));
  runtime.SetTimeScale(0.0);
  // At normal speed these 30 frames would be 0.5 s, well past the 0.1 s wait.
  for (int i = 0; i < 30; ++i) runtime.Frame(kFrame);
  EXPECT_TRUE(times.empty());
  runtime.SetTimeScale(1.0);
  // 0.1 s is 6 frames; the seventh absorbs rounding in the summed time.
  for (int i = 0; i < 7; ++i) runtime.Frame(kFrame);
  EXPECT_EQ(times.size(), 1u);
}

TEST(Routine, RunsAtOnceUpToItsFirstWaitAndStopsWhenCancelled) {
  Runtime runtime;
  int counter = 0;
  auto handle = Engine::StartRoutine(CountFrames(&counter));
  EXPECT_EQ(counter, 1);
  runtime.Frame(kFrame);
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 3);
  EXPECT_TRUE(runtime.Routines().IsRunning(handle));
  Engine::StopRoutine(handle);
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(runtime.Routines().IsRunning(handle));
}

TEST(Routine, WaitUntilChecksOnLaterFrames) {
  Runtime runtime;
  bool flag = true;
  int done = 0;
  Engine::StartRoutine(WaitFor(&flag, &done));
  // The flag is already true, yet nothing is done: the condition is not acted on within the
  // starting call.
  EXPECT_EQ(done, 0);
  runtime.Frame(kFrame);
  EXPECT_EQ(done, 1);
  flag = false;
  Engine::StartRoutine(WaitFor(&flag, &done));
  for (int i = 0; i < 5; ++i) runtime.Frame(kFrame);
  EXPECT_EQ(done, 1);
  flag = true;
  runtime.Frame(kFrame);
  EXPECT_EQ(done, 2);
}

TEST(Routine, BoundToAComponentStopsWithItsObject) {
  Runtime runtime;
  class Owner : public Engine::Component {};
  auto* object = runtime.NewGameObject("Owner");
  auto* owner = object->AddComponent<Owner>();
  int counter = 0;
  owner->StartRoutine(CountFrames(&counter));
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 2);
  object->SetActive(false);
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 2) << "deactivating the object stops its routines";

  object->SetActive(true);
  // The new routine adds its one count at the start, from 2 to 3. Had reactivating the object
  // revived the old routine, the final count would exceed 4.
  owner->StartRoutine(CountFrames(&counter));
  EXPECT_EQ(counter, 3);
  runtime.Destroy(object);
  runtime.Frame(kFrame);  // the object lives to the end of this frame, so its routine runs once more
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(runtime.Routines().Count(), 0u);
}

TEST(Routine, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  Runtime runtime;
  TestSupport::LogCapture log;
  int counter = 0;
  // The failing routine is started first, so the counter must get past a throw in the same frame:
  // 1 at the start plus 2 frames makes 3.
  Engine::StartRoutine(FailLater());
  Engine::StartRoutine(CountFrames(&counter));
  runtime.Frame(kFrame);
  runtime.Frame(kFrame);
  EXPECT_EQ(counter, 3);
  EXPECT_TRUE(log.Contains("routine failed: routine broke"));
}

TEST(Routine, CanWaitForAnotherRoutine) {
  Runtime runtime;
  std::vector<double> inner;
  auto first = Engine::StartRoutine(RecordAfter(0.1, &inner));
  bool after = false;
  // Everything is passed as a parameter, because parameters are copied into the coroutine's frame
  // while captures would stay in the lambda object.
  auto waiter = [](Engine::RoutineHandle other, bool* flag, std::vector<double>* seen) -> Routine {
    co_await Engine::WaitForRoutine(other);
    *flag = !seen->empty();
  };
  Engine::StartRoutine(waiter(first, &after, &inner));
  for (int i = 0; i < 10 && !after; ++i) runtime.Frame(kFrame);
  EXPECT_TRUE(after);
}

}  // namespace
