/*
 * Drives a Runtime frame by frame and checks which component hooks run, in what order and at what
 * game time. Recorder components append their calls to the global g_calls, which the tests clear
 * between steps so that each comparison covers one action only. The length passed to Frame
 * matters: 0.02 s yields one fixed step, while 0.001 s is short enough to yield none in these
 * tests. The last test builds its own runtimes and compares complete logs of normal and sped-up
 * runs.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::Component;
using Engine::GameObject;
using Engine::Runtime;

// Global because AddComponent creates the recorder itself and calls its first hooks before the
// test holds a pointer to it. It outlives each test, so the fixture empties it in SetUp.
std::vector<std::string> g_calls;

/// Records every hook it receives as "<name>.<hook>".
class Recorder : public Component {
 public:
  // On an active object Awake and OnEnable run inside AddComponent, before the caller can set an
  // id, so those two calls are logged under "r" whatever name is given afterwards.
  std::string id = "r";
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Fails in each Update, to show that an exception stays confined to the hook that threw it.
class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  Runtime runtime;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossTheFrameAndDestruction) {
  GameObject* object = runtime.NewGameObject("A");
  auto* recorder = object->AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

  g_calls.clear();
  // Start is not part of AddComponent: it waits for the first frame and comes before that frame's
  // FixedUpdate.
  runtime.Frame(0.02);  // exactly one fixed step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

  g_calls.clear();
  runtime.Destroy(object);
  EXPECT_TRUE(g_calls.empty()) << "destruction waits for the end of the frame";
  EXPECT_FALSE(object->IsDestroyed());
  // The queued object still gets its Update and LateUpdate in this frame, and only then OnDisable
  // and OnDestroy. Code in those hooks can therefore run after Destroy was called.
  runtime.Frame(0.001);  // no fixed step this time
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  (void)recorder;
}

TEST_F(LifecycleTest, DestroyedObjectsReadAsEmptyThroughRefs) {
  GameObject* object = runtime.NewGameObject("A");
  auto* child = Engine::GameObject::Create("Child").get();
  (void)child;
  auto* recorder = object->AddComponent<Recorder>();
  Engine::Ref<GameObject> objectRef(object);
  Engine::Ref<Recorder> componentRef(recorder);
  ASSERT_TRUE(objectRef);
  // From the end of the next frame on, only the refs and Find are used to ask about the object;
  // the raw pointers must not be followed once it is gone. The ref to the component empties along
  // with the one to its object.
  runtime.Destroy(object);
  EXPECT_TRUE(objectRef) << "still alive until the end of the frame";
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(objectRef.Get(), nullptr);
  EXPECT_EQ(runtime.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
  GameObject* object = runtime.NewGameObject("A");
  auto* recorder = object->AddComponent<Recorder>();
  Engine::Ref<Recorder> ref(recorder);
  runtime.Destroy(recorder);
  runtime.Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(runtime.Find("A"), object);
}

// GetComponent keeps its last answers (misses too): each change of the components must show.
TEST_F(LifecycleTest, GetComponentFollowsEveryChangeOfTheComponents) {
  GameObject* object = runtime.NewGameObject("A");
  // Both lookups miss on purpose before anything is added, so a remembered miss would show up as a
  // wrong null after AddComponent.
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(object->GetComponent<Component>(), nullptr);
  auto* first = object->AddComponent<Recorder>();
  EXPECT_EQ(object->GetComponent<Recorder>(), first);
  // Asking for the base type gives the first component added that is still findable. That is the
  // recorder here, and the thrower once the recorder is queued for destruction.
  EXPECT_EQ(object->GetComponent<Component>(), first);
  auto* thrower = object->AddComponent<Thrower>();
  EXPECT_EQ(object->GetComponent<Thrower>(), thrower);
  runtime.Destroy(first);  // queued: no longer found, though still there until the frame ends
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(object->GetComponent<Component>(), thrower);
  auto* second = object->AddComponent<Recorder>();
  EXPECT_EQ(object->GetComponent<Recorder>(), second);
  // This frame removes the first recorder for good, and that must not disturb the answer already
  // given for the second. The thrower also throws here, without the exception leaving Frame.
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(object->GetComponent<Recorder>(), second);
  runtime.Destroy(thrower);
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(object->GetComponent<Thrower>(), nullptr);
  EXPECT_EQ(object->GetComponent<Component>(), second);
}

TEST_F(LifecycleTest, AnExceptionInOneHookIsLoggedAndTheOthersStillRun) {
  TestSupport::LogCapture log;
  GameObject* first = runtime.NewGameObject("Faulty");
  first->AddComponent<Thrower>();
  GameObject* second = runtime.NewGameObject("Healthy");
  second->AddComponent<Recorder>();
  g_calls.clear();
  runtime.Frame(0.001);
  runtime.Frame(0.001);
  // Both frames must get past the failing object for the count to be 2. Had the first failure
  // stopped the runtime or the walk, updates of the healthy object would be missing.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 2);
  EXPECT_TRUE(log.Contains("Faulty: Update failed: boom in update"));
}

TEST_F(LifecycleTest, ActivationWakesInactiveObjectsLazilyAndDisablesSubtrees) {
  auto parentOwned = GameObject::Create("Parent");
  auto childOwned = GameObject::Create("Child");
  // An object made with Create is not in a scene yet, so adding a component wakes nothing. The id
  // is therefore set before Awake, and the calls below are logged as "child".
  childOwned->AddComponent<Recorder>()->id = "child";
  childOwned->GetTransform().SetParent(&parentOwned->GetTransform());
  parentOwned->SetActive(false);
  GameObject* parent = runtime.ActiveScene().AddRoot(parentOwned);
  EXPECT_TRUE(g_calls.empty()) << "nothing wakes under an inactive parent";

  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnDisable"}));
  g_calls.clear();
  runtime.Frame(0.001);
  EXPECT_TRUE(g_calls.empty()) << "inactive objects get no frame hooks";
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child.OnEnable"})) << "Awake runs once only";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooksButStaysFindable) {
  GameObject* object = runtime.NewGameObject("A");
  auto* recorder = object->AddComponent<Recorder>();
  // Disabled before its first frame, the component has not had Start yet. Start stays due and runs
  // in the first frame after enabling. The 0.02 s that passed meanwhile are not made up for: no
  // FixedUpdate follows.
  recorder->SetEnabled(false);
  g_calls.clear();
  runtime.Frame(0.02);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(object->GetComponent<Recorder>(), recorder);
  recorder->SetEnabled(true);
  runtime.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  GameObject* object = runtime.NewGameObject("A");
  object->AddComponent<Recorder>();
  g_calls.clear();
  // Sixty frames of 1/60 s make one second, which holds 50 steps of 0.02 s. A frame is shorter
  // than a step, so some frames make none. Sixty additions of 1/60 need not sum to exactly 1.0, so
  // the last step sits on a rounding edge.
  for (int i = 0; i < 60; ++i) runtime.Frame(1.0 / 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"), 50) << "one second of 0.02 s steps";
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 60);
  EXPECT_NEAR(runtime.GameTime(), 1.0, 1e-9);

  runtime.SetTimeScale(0.0);
  g_calls.clear();
  runtime.Frame(1.0 / 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"), 0) << "a paused game makes no steps";
}

TEST_F(LifecycleTest, HooksMayCreateAndDestroyObjectsWhileTheTreeIsWalked) {
  class Spawner : public Component {
   public:
    void Update() override {
      // The new component wakes inside AddComponent, before its id is assigned, which is why the
      // first list below says "r" and the next frame's list says "spawned".
      Engine::Host().NewGameObject("Spawned")->AddComponent<Recorder>()->id = "spawned";
      Engine::Destroy(GetGameObject());
    }
  };
  runtime.NewGameObject("Spawner")->AddComponent<Spawner>();
  g_calls.clear();
  runtime.Frame(0.001);
  // The list holds nothing more than these two calls: an object created during Update gets no
  // Start, Update or LateUpdate until the following frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"})) << "woken at once, inside Update";
  EXPECT_EQ(runtime.Find("Spawner"), nullptr);
  g_calls.clear();
  runtime.Frame(0.001);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

}  // namespace

namespace {

/// Counts the frames the render step drew.
class DrawCounter : public Engine::System {
 public:
  int drawn = 0;
  void Render() override { ++drawn; }
};

/// Notes every frame hook with the game time it saw; on `stopAt` Updates it drops the speed.
class Clock : public Component {
 public:
  // Must be set before the first frame, as the hooks use it unchecked. Setting it after
  // AddComponent is early enough, because Clock overrides neither Awake nor OnEnable.
  std::vector<std::string>* log = nullptr;
  // updates is raised before the comparison and so starts at 1; the default of -1 never matches
  // and the speed is left alone.
  int stopAtUpdate = -1;
  int updates = 0;
  // std::to_string writes six decimals, so two logs agree when their game times match to that
  // precision.
  void FixedUpdate() override { log->push_back("F" + std::to_string(Engine::Time::GameTime())); }
  void Update() override {
    log->push_back("U" + std::to_string(Engine::Time::GameTime()));
    if (++updates == stopAtUpdate) Runtime::Current().SetFramesPerFrame(1);
  }
};

}  // namespace

TEST(FramesPerFrame, RunWholeFramesOneByOneAndDrawOnlyTheLastOfEach) {
  // The same 1/60 s frames, shown one by one or four to a shown frame: the same hooks at the
  // same game times, so a sped-up stretch ends exactly as it would have at normal speed.
  const auto run = [](int speed, int shown, int stopAtUpdate, int* drawn) {
    // Declared before the runtime and so destroyed after it, which keeps the pointer held by the
    // clock valid for as long as the clock exists.
    std::vector<std::string> log;
    Runtime runtime;
    auto counter = std::make_shared<DrawCounter>();
    runtime.AddSystem(counter);
    auto* clock = runtime.NewGameObject("clock")->AddComponent<Clock>();
    clock->log = &log;
    clock->stopAtUpdate = stopAtUpdate;
    runtime.SetFramesPerFrame(speed);
    for (int i = 0; i < shown; ++i) runtime.Frame(1.0 / 60.0);
    *drawn = counter->drawn;
    return std::make_pair(log, runtime.FrameCount());
  };
  int drawnOne = 0;
  int drawnFour = 0;
  const auto one = run(1, 40, -1, &drawnOne);
  const auto four = run(4, 10, -1, &drawnFour);
  // The pair holds the log and the frame count, so this compares 40 single frames with 10 shown
  // frames of 4 in both respects at once.
  EXPECT_EQ(four, one);
  EXPECT_EQ(drawnOne, 40);
  EXPECT_EQ(drawnFour, 10) << "only the last frame of each shown frame is drawn";

  // Normal speed asked for inside a frame: that frame is the last fast one, and it is drawn.
  int drawnStopped = 0;
  const auto stopped = run(4, 3, 6, &drawnStopped);
  EXPECT_EQ(stopped.second, 4 + 2 + 1) << "4 frames, then 2 of the next (the 6th stops), then one";
  // Each of the three shown frames is drawn once. If drawing were tied to the fourth inner frame,
  // the second one, cut short after two, would not be drawn and this would be 2.
  EXPECT_EQ(drawnStopped, 3);
}
