#include "engine/core/Runtime.h"
#include "framework/singleton/ClassIns.h"
#include "framework/singleton/ClassSingleton.h"
#include "framework/singleton/MonoIns.h"
#include "framework/singleton/SceneSingleton.h"

#include <gtest/gtest.h>

namespace {

// Shared by all tests of TableLike, so a test that reads it sets it to 0 first.
int g_tableSetUps = 0;

class TableLike : public SceneSingleton<TableLike> {
 public:
  void Awake() override {
    // Awake can be reached twice, once through an early GetInstance and once when the object
    // itself wakes. The question must come before the base call and the set-up, or the count would
    // reach 2.
    if (IsAwake()) return;
    SceneSingleton::Awake();
    ++g_tableSetUps;
  }
};

/// Asks for the table from its own start-up, before the table's object has woken.
class EarlyAsker : public Engine::Component {
 public:
  TableLike* seen = nullptr;
  void Awake() override { seen = TableLike::GetInstance(); }
};

class PuzzleLike : public MonoIns<PuzzleLike> {};

class ManagerA : public ClassSingleton<ManagerA> {
 public:
  int value = 0;
};
class ManagerB : public ClassSingleton<ManagerB> {
 public:
  int value = 0;
};
class Counter : public ClassIns<Counter> {
 public:
  int hits = 0;
};

TEST(SceneSingleton, EarlyRequestWakesTheSceneComponentExactlyOnce) {
  Engine::Runtime runtime;
  g_tableSetUps = 0;
  // Build both objects detached, then let them join the scene together, asker first.
  auto asker = Engine::GameObject::Create("Asker");
  auto* early = asker->AddComponent<EarlyAsker>();
  auto table = Engine::GameObject::Create("Table");
  auto* component = table->AddComponent<TableLike>();
  auto root = Engine::GameObject::Create("SceneRoot");
  asker->GetTransform().SetParent(&root->GetTransform());
  table->GetTransform().SetParent(&root->GetTransform());
  // Waking starts here, with the asker ahead of the table in child order, so EarlyAsker::Awake
  // requests a component that has not woken yet.
  runtime.ActiveScene().AddRoot(root);

  EXPECT_EQ(early->seen, component);
  EXPECT_EQ(g_tableSetUps, 1);
  EXPECT_TRUE(component->IsAwake());
  EXPECT_EQ(TableLike::GetInstance(), component);
}

TEST(SceneSingleton, MissingComponentIsCreatedOnAnObjectNamedAfterTheType) {
  Engine::Runtime runtime;
  g_tableSetUps = 0;
  TableLike* made = TableLike::GetInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetGameObject()->Name(), "TableLike");
  EXPECT_EQ(g_tableSetUps, 1);
  EXPECT_EQ(TableLike::GetInstance(), made);
}

TEST(SceneSingleton, AfterASceneChangeTheNextRequestFindsTheNewScenesComponent) {
  Engine::Runtime runtime;
  TableLike* first = runtime.NewGameObject("Table")->AddComponent<TableLike>();
  EXPECT_EQ(TableLike::GetInstance(), first);
  // The first component goes away with its scene, so the pointer `first` must not be used from
  // here on; a remembered instance must not be handed out either.
  runtime.ResetScene("Next");
  TableLike* second = runtime.NewGameObject("Table")->AddComponent<TableLike>();
  EXPECT_EQ(TableLike::GetInstance(), second);
}

TEST(MonoIns, FindsWithoutWakingAndCreatesWhenAbsent) {
  Engine::Runtime runtime;
  PuzzleLike* made = PuzzleLike::Ins();
  EXPECT_EQ(made->GetGameObject()->Name(), "PuzzleLike");
  EXPECT_EQ(PuzzleLike::Instance(), made);
  // Drops the object that Ins() created, so the next call has to find the placed one rather than
  // return the old.
  runtime.ResetScene();
  PuzzleLike* placed = runtime.NewGameObject("Puzzle")->AddComponent<PuzzleLike>();
  EXPECT_EQ(PuzzleLike::Ins(), placed);
}

TEST(ClassSingleton, EachDerivedTypeHasItsOwnInstanceForTheRun) {
  ManagerA::GetInstance()->value = 7;
  ManagerB::GetInstance()->value = 9;
  EXPECT_EQ(ManagerA::Instance(), ManagerA::GetInstance());
  // The two types are unrelated, so their pointers can be compared only as void pointers.
  EXPECT_NE(static_cast<void*>(ManagerA::GetInstance()), static_cast<void*>(ManagerB::GetInstance()));
  EXPECT_EQ(ManagerA::GetInstance()->value, 7);
  EXPECT_EQ(ManagerB::GetInstance()->value, 9);
  Counter::Ins()->hits++;
  Counter::Ins()->hits++;
  // The instance outlives this test: another test touching Counter::Ins() would change the count
  // expected here.
  EXPECT_EQ(Counter::Ins()->hits, 2);
}

}  // namespace
