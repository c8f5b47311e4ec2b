/*
 * Checks the rules that decide which balls a player may hit, how the remaining balls split into
 * groups, and how a ball is found by its index. The fixture binds the services, sets up a match of
 * the local player against the computer and clears the manager before each test. The stage and the
 * user type sit behind static calls that the fixture does not reset, so a test that depends on
 * them sets them first. Removed balls are shared in the same way until Clear brings them back.
 */
#include "match/BallsManager.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "framework/bind/Binder.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Different from the computer's id, so a lookup for the wrong player shows up as a wrong group.
constexpr int32_t kLocal = 7;
constexpr int32_t kComputer = 0;

/// A game of the local player (id 7) against the computer, with the ball rules bound.
class BallRules : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefsWrapper::BindService();
    BallsManager::BindService();
    // Set before the player message is built from this data, so that the match knows the local
    // player under this id.
    GameDataManager::GetPlayerData()->id = kLocal;
    MatchManager::GetInstance()->SetPlayers(GameDataManager::GetPlayerData()->ToPlayerMessage(),
                                            MatchManager::CreateAiPlayerMessage());
    manager = BallsManager::instance();
    // A fatal failure in SetUp keeps Google Test from running the test body, so the tests can use
    // the manager without a null check.
    ASSERT_NE(manager, nullptr);
    manager->Clear();
  }

  std::vector<int32_t> Indices(const BallsManager::BallList& list) {
    std::vector<int32_t> indices;
    for (const auto& model : list) indices.push_back(model->Index);
    return indices;
  }

  // Declared before the runtime that receives its path, so it is built first and destroyed last.
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  std::shared_ptr<BallsManager> manager;
};

TEST_F(BallRules, InstanceIsTheBoundController) {
  // The cast gives null if another controller is bound, and the comparison then fails because
  // SetUp has made sure that manager is not null.
  EXPECT_EQ(manager, std::dynamic_pointer_cast<BallsManager>(
                         Vorel::Bind::Binder::GetInstance<BallPoolCore::Pool::IBallController>()));
  BallsManager::BindService();  // a second call keeps the bound instance
  EXPECT_EQ(BallsManager::instance(), manager);
}

TEST_F(BallRules, WhatEachPlayerMayHitByStage) {
  // userType is the local player's group and the computer plays the other one; onBlack holds the
  // ids put on the black list before the lookup.
  struct Case {
    BallSchedule stage;
    BallType userType;
    std::vector<int32_t> onBlack;
    BallType local;
    BallType computer;
  };
  const BallType open = BallType::SmallBall | BallType::BigBall;
  // Being on the black list counts only in BlackBallEnter. The local player is listed in the
  // SelectBallType row and in the second GoalBall row as well, yet still gets both groups or their
  // own. In BlackBallEnter a listed player gets the black ball while the other keeps their group,
  // and in BlackBallExit nobody may hit anything.
  const Case cases[] = {
      {BallSchedule::OpenBall, BallType::SmallBall, {}, open, open},
      {BallSchedule::SelectBallType, BallType::BigBall, {kLocal}, open, open},
      {BallSchedule::GoalBall, BallType::SmallBall, {}, BallType::SmallBall, BallType::BigBall},
      {BallSchedule::GoalBall, BallType::BigBall, {kLocal}, BallType::BigBall, BallType::SmallBall},
      {BallSchedule::BlackBallEnter, BallType::SmallBall, {kComputer}, BallType::SmallBall, BallType::BlackBall},
      {BallSchedule::BlackBallEnter, BallType::BigBall, {kLocal}, BallType::BlackBall, BallType::SmallBall},
      {BallSchedule::BlackBallExit, BallType::SmallBall, {}, BallType::None, BallType::None},
  };
  for (const auto& c : cases) {
    // The list grows with every SetBlackList, so without this the ids of earlier rows would leak
    // into later ones.
    manager->Clear();
    for (int32_t id : c.onBlack) manager->SetBlackList(id);
    TopPelletManagement::SetBallSchedule(c.stage);
    TopPelletManagement::SetUserType(c.userType);
    SCOPED_TRACE(ToString(c.stage) + " / " + ToString(c.userType));
    EXPECT_EQ(manager->GetHitBallTypeByPlayerIndex(kLocal), c.local);
    EXPECT_EQ(manager->GetHitBallTypeByPlayerIndex(kComputer), c.computer);
  }
}

TEST_F(BallRules, AStageNeverSetIsTheBreakAndStaysSo) {
  // A value-initialised stage reads back as OpenBall, which leaves both groups open.
  TopPelletManagement::SetBallSchedule(BallSchedule{});
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::OpenBall);
  EXPECT_EQ(manager->GetHitBallTypeByPlayerIndex(kComputer), BallType::SmallBall | BallType::BigBall);
}

TEST_F(BallRules, TheRightSideAlwaysHasTheOtherGroup) {
  TopPelletManagement::SetUserType(BallType::SmallBall);
  EXPECT_EQ(TopPelletManagement::GetLeftType(), BallType::SmallBall);
  EXPECT_EQ(TopPelletManagement::GetRightType(), BallType::BigBall);
  TopPelletManagement::SetUserType(BallType::BigBall);
  EXPECT_EQ(TopPelletManagement::GetRightType(), BallType::SmallBall);
  // None belongs to neither group, yet it still gets an answer: SmallBall.
  EXPECT_EQ(BallsManager::OtherNums(BallType::None), BallType::SmallBall);
}

TEST_F(BallRules, ClearTakesEveryoneOffTheBlack) {
  manager->SetBlackList(kLocal);
  manager->SetBlackList(kLocal);
  // Adding a player twice keeps both entries, so Clear has to remove all of them and not just one.
  EXPECT_EQ(manager->BlackList(), (std::vector<int32_t>{kLocal, kLocal}));
  TopPelletManagement::SetBallSchedule(BallSchedule::BlackBallEnter);
  TopPelletManagement::SetUserType(BallType::SmallBall);
  manager->Clear();
  // At this stage a listed player would get the black ball; the own group shows that the list is
  // empty again.
  EXPECT_EQ(manager->GetHitBallTypeByPlayerIndex(kLocal), BallType::SmallBall);
}

TEST_F(BallRules, GroupsOfTheRemainingBalls) {
  const auto& all = BallsManager::GetAllBalls();
  ASSERT_EQ(all.size(), 15u);
  EXPECT_EQ(Indices(BallsManager::GetBallModelsByType(BallType::SmallBall)),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Indices(BallsManager::GetBallModelsByType(BallType::BigBall)),
            (std::vector<int32_t>{9, 10, 11, 12, 13, 14, 15}));
  // Only a single group selects balls. The mask of both groups gives an empty list rather than all
  // fourteen, and ball 8 is in neither group.
  for (BallType other :
       {BallType::None, BallType::SmallBall | BallType::BigBall, BallType::BlackBall, BallType::WhiteBall}) {
    EXPECT_TRUE(BallsManager::GetBallModelsByType(other).empty()) << ToString(other);
  }

  // Pocketed balls leave by identity: a look-alike model removes nothing.
  BallsManager::GetRemindBalls({std::make_shared<BallsManager::BallModel>(2)});
  EXPECT_EQ(BallsManager::GetRemindBalls().size(), 15u);
  // The list starts at zero while ball numbers start at one, so all[2] is ball 3 and all[11] is
  // ball 12.
  BallsManager::GetRemindBalls({all[2], all[11]});
  EXPECT_EQ(Indices(BallsManager::GetBallModelsByType(BallType::SmallBall)), (std::vector<int32_t>{1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(Indices(BallsManager::GetBallModelsByType(BallType::BigBall)),
            (std::vector<int32_t>{9, 10, 11, 13, 14, 15}));

  // Without the black on the list, solids are still only solids.
  BallsManager::GetRemindBalls({all[7]});
  EXPECT_EQ(Indices(BallsManager::GetBallModelsByType(BallType::SmallBall)), (std::vector<int32_t>{1, 2, 4, 5, 6, 7}));

  manager->Clear();
  // Clear brings back all 15 balls in their first order and as the same objects, since the
  // comparison is by pointer.
  EXPECT_EQ(BallsManager::GetRemindBalls(), all);
}

TEST_F(BallRules, BallModelsByIndex) {
  const auto& all = BallsManager::GetAllBalls();
  EXPECT_EQ(BallsManager::GetBallModelByIndex(1), all[0]);
  EXPECT_EQ(BallsManager::GetBallModelByIndex(15), all[14]);
  EXPECT_EQ(BallsManager::GetBallModelByIndex(8)->GetTypeBySixteen(), BallType::BlackBall);
  // 16 is still accepted but has no ball, so it gives null like 0 and -1; only from 17 on does the
  // lookup throw.
  for (int32_t none : {-1, 0, 16}) EXPECT_EQ(BallsManager::GetBallModelByIndex(none), nullptr) << none;
  try {
    BallsManager::GetBallModelByIndex(17);
    FAIL() << "an index above 16 must be refused";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "out arrayIndex");
  }
}

// Adding SmallBall to the open mask leaves it unchanged, so it is contained. Adding SmallBall and
// BlackBall together brings in the black part, so a combined type counts only when all of it is in
// the mask.
TEST(BallMasks, ATypeIsInAMaskWhenAddingItChangesNothing) {
  const BallType open = BallType::SmallBall | BallType::BigBall;
  EXPECT_TRUE(MaskContains(open, BallType::SmallBall));
  EXPECT_TRUE(MaskContains(open, BallType::BigBall));
  EXPECT_FALSE(MaskContains(open, BallType::BlackBall));
  EXPECT_FALSE(MaskContains(BallType::None, BallType::SmallBall));
  EXPECT_FALSE(MaskContains(open, BallType::SmallBall | BallType::BlackBall));
}

}  // namespace
