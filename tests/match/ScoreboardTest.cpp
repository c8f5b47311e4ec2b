/*
 * Checks the in-game scoreboard: which player each panel shows, which group of balls each one owns
 * and how the game moves from the break to the black. The fixture loads the HUD from its template
 * and plays the part of the match by raising bus events for the start, the shot results, the turn
 * and the end. The board answers by updating the stage, the panels and the rules kept in
 * BallsManager, and the tests compare all three. Stage, groups and remaining balls are shared
 * between tests, so SetUp resets the balls and the left group, and StartGame sets the stage.
 */
#include "match/TopPelletManagement.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/events/EventDistribute.h"
#include "match/BallView.h"
#include "match/BallsManager.h"
#include "match/MatchComponents.h"
#include "match/MatchManager.h"
#include "pool/PoolComponents.h"
#include "wire/RoomModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using Reg::AppEventType;
using Reg::EventDistribute;

constexpr int32_t kLocal = 7;
// The computer's id is 0, a valid id that must not be taken for "no player".
constexpr int32_t kComputer = 0;

/// The in-game HUD from its template, with the local player (id 7) against the computer.
class Scoreboard : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    BallPoolCore::Pool::RegisterPoolComponents();
    RegisterMatchComponents();
    PrefsWrapper::BindService();
    BallsManager::BindService();
    // The record is filled in before it is turned into a player message, because the panels show
    // the name and level that this message carries.
    auto record = GameDataManager::GetPlayerData();
    record->id = kLocal;
    record->name = "Mira";
    record->level = 12;
    MatchManager::GetInstance()->SetPlayers(record->ToPlayerMessage(), MatchManager::CreateAiPlayerMessage());
    // The remaining balls and the left player's group would otherwise carry over from the test
    // before.
    BallsManager::instance()->Clear();
    TopPelletManagement::SetUserType(BallType::None);
    Engine::GameObject* hud = Engine::Instantiate("View/GameHUD");
    ASSERT_NE(hud, nullptr);
    board = hud->GetComponent<TopPelletManagement>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->_userPanel && board->_AiPanel) << "the template names both panels";
  }

  /// Raises the start of a game as the match does: (players, rack, room).
  void StartGame(int32_t nowColor, const RoomBallModels& rack = {}) {
    auto players = std::make_shared<std::vector<std::shared_ptr<PlayerMessage>>>(
        MatchManager::GetInstance()->PlayerMessages());
    auto room = RoomModel::CreateOriginalModel(3);
    // -1 starts a fresh game at the break. One group resumes with the local player on it, and both
    // groups together resume a table that is still open.
    room->nowColor = nowColor;
    EventDistribute::DisposeEvent(AppEventType::MATCH_PLAYERS_TO_UI_MSA, players,
                                  std::make_shared<RoomBallModels>(rack), room);
  }

  /// A shot result as the game controller raises it.
  static void Shot(AppEventType type, int32_t shooter, std::initializer_list<int32_t> pocketed) {
    auto models = std::make_shared<BallsManager::BallList>();
    for (int32_t i : pocketed) models->push_back(BallsManager::GetBallModelByIndex(i));
    // The shooter's id goes first and the potted balls second. Their order matters, because the
    // event carries them as plain arguments.
    EventDistribute::DisposeEvent(type, shooter, models);
  }

  /// The ball numbers a panel's slots show, -1 for an empty slot.
  static std::vector<int32_t> Slots(const BallView& panel) {
    std::vector<int32_t> shown;
    for (const auto& slot : panel.imgBalls) shown.push_back(slot ? slot->GetIndex() : -2);
    return shown;
  }

  static std::string Label(const Engine::Ref<Engine::Text>& text) { return text ? text->text : "<none>"; }

  BallView& Left() { return *board->_userPanel; }
  BallView& Right() { return *board->_AiPanel; }

  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  TopPelletManagement* board = nullptr;
};

TEST_F(Scoreboard, AFreshRackShowsBothPlayersAndStartsAtTheBreak) {
  // The stage is moved off the break on purpose. Finding OpenBall after the start then shows that
  // the game has reset it.
  TopPelletManagement::SetBallSchedule(BallSchedule::GoalBall);
  // Until the match names its players the blocks stay hidden: never an empty name and a bare "Lv".
  EXPECT_FALSE(Left().InfoContent()->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(Right().InfoContent()->GetGameObject()->ActiveSelf());
  StartGame(-1);
  EXPECT_TRUE(Left().InfoContent()->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Right().InfoContent()->GetGameObject()->ActiveSelf());
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::OpenBall);
  ASSERT_EQ(Left().imgBalls.size(), 7u);
  ASSERT_NE(Left().InfoContent(), nullptr);
  EXPECT_EQ(Left().PlayerMsg()->id, kLocal);
  EXPECT_TRUE(Left().IsLocal());
  EXPECT_EQ(Label(Left().InfoContent()->username), "Mira");
  EXPECT_EQ(Label(Left().InfoContent()->userLevel), "12");
  // The computer (id 0) is shown under a stand-in name, but stays the panel's player.
  EXPECT_EQ(Right().PlayerMsg()->id, kComputer);
  EXPECT_FALSE(Right().IsLocal());
  EXPECT_EQ(Label(Right().InfoContent()->username), "Ardo Penn");
  EXPECT_EQ(Label(Right().InfoContent()->userLevel), "6");

  // The panel of the player at the table is marked.
  ASSERT_TRUE(Left().turnMark && Right().turnMark);
  // The turn goes to the computer and then back, so each mark is seen both on and off.
  for (const int32_t turn : {kComputer, kLocal}) {
    EventDistribute::DisposeEvent(AppEventType::CHANGE_MENMBER, turn);
    EXPECT_EQ(Left().turnMark->ActiveSelf(), turn == kLocal);
    EXPECT_EQ(Right().turnMark->ActiveSelf(), turn == kComputer);
  }
}

TEST_F(Scoreboard, AStoredRoomSetsTheStageAndTheGroupsFromTheRack) {
  RoomBallModels rack;
  // All fifteen balls are listed, with 2, 9 and 12 already pocketed. That leaves five stripes for
  // the left panel and six solids for the right, the 8 belonging to neither.
  for (int32_t i = 1; i <= 15; ++i) {
    rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{i, i == 2 || i == 9 || i == 12, {}, {}}));
  }
  // The entry with index -1 belongs to neither group and must not take up a slot.
  rack.push_back(std::make_shared<RoomBallModel>(RoomBallModel{-1, false, {}, {}}));
  int cueEnter = 0;
  // The same callback object is kept for the removal at the end. Its lambda holds a reference to
  // the local counter, so it must not stay registered after the test returns.
  const Reg::Callback count(&cueEnter, "count", [&](const Reg::AppEvent&) { ++cueEnter; });
  EventDistribute::AddLintener(AppEventType::CUE_ENTER, count);

  StartGame(static_cast<int32_t>(BallType::BigBall), rack);  // the local player continues on stripes
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::GoalBall);
  EXPECT_EQ(TopPelletManagement::GetLeftType(), BallType::BigBall);
  EXPECT_EQ(Slots(Left()), (std::vector<int32_t>{10, 11, 13, 14, 15, -1, -1}));
  EXPECT_EQ(Slots(Right()), (std::vector<int32_t>{1, 3, 4, 5, 6, 7, -1}));
  EXPECT_EQ(cueEnter, 1);

  // With both groups set the room resumes after the break but before the groups are decided.
  // CUE_ENTER is raised again, once for each start.
  StartGame(static_cast<int32_t>(BallType::SmallBall | BallType::BigBall));
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::SelectBallType);
  EXPECT_EQ(cueEnter, 2);
  EventDistribute::RemoveLister(AppEventType::CUE_ENTER, count);
}

TEST_F(Scoreboard, GroupsGoToTheMajorityOfTheFirstDecisivePot) {
  StartGame(-1);
  // Asks the rules, not the panels, which balls a player may hit, so the display and the rules are
  // checked against each other.
  const auto mayHit = [](int32_t id) { return BallsManager::instance()->GetHitBallTypeByPlayerIndex(id); };
  const BallType open = BallType::SmallBall | BallType::BigBall;

  Shot(AppEventType::BALL_OPEN, kLocal, {1, 2, 9});  // the break never decides
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::SelectBallType);
  // The break decides no group but its balls still leave the count: 15 - 3 = 12, and the tie below
  // takes it to 10.
  EXPECT_EQ(BallsManager::GetRemindBalls().size(), 12u);
  EXPECT_EQ(mayHit(kLocal), open);

  Shot(AppEventType::BALL_GOAL, kLocal, {3, 10});  // one of each: a tie, the table stays open
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::SelectBallType);
  EXPECT_EQ(BallsManager::GetRemindBalls().size(), 10u);

  Shot(AppEventType::BALL_GOAL, kLocal, {8});  // the black decides nothing
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::SelectBallType);

  // The computer is the shooter, so it gets the solids and the local player on the left gets the
  // stripes without having shot.
  Shot(AppEventType::BALL_GOAL, kComputer, {4, 5, 11});  // two solids, one stripe: solids for the shooter
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::GoalBall);
  EXPECT_EQ(TopPelletManagement::GetLeftType(), BallType::BigBall);
  EXPECT_EQ(mayHit(kComputer), BallType::SmallBall);
  EXPECT_EQ(mayHit(kLocal), BallType::BigBall);
  // The slots leave out the balls potted before the groups were decided. Of the stripes 9, 10 and
  // 11 are gone, and of the solids 1 to 5; the rest move up and the empty slots follow.
  EXPECT_EQ(Slots(Left()), (std::vector<int32_t>{12, 13, 14, 15, -1, -1, -1}));
  EXPECT_EQ(Slots(Right()), (std::vector<int32_t>{6, 7, -1, -1, -1, -1, -1}));

  Shot(AppEventType::BALL_GOAL, kLocal, {12});
  EXPECT_EQ(Slots(Left()), (std::vector<int32_t>{13, 14, 15, -1, -1, -1, -1}));
}

TEST_F(Scoreboard, ClearingAGroupPutsItsPlayerOnTheBlack) {
  StartGame(-1);
  // An empty break still moves the game on from the opening stage, so the next pot can decide the
  // groups.
  Shot(AppEventType::BALL_OPEN, kLocal, {});
  Shot(AppEventType::BALL_GOAL, kComputer, {1, 2, 3, 4, 5});
  ASSERT_EQ(TopPelletManagement::GetLeftType(), BallType::BigBall);

  // These are the last two solids. The stage turns to the black for the computer alone, while the
  // local player stays on stripes.
  Shot(AppEventType::BALL_GOAL, kComputer, {6, 7});
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::BlackBallEnter);
  EXPECT_EQ(BallsManager::instance()->BlackList(), (std::vector<int32_t>{kComputer}));
  // The cleared panel shows the 8 in its first slot as the one ball left to play.
  EXPECT_EQ(Slots(Right()), (std::vector<int32_t>{8, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(BallsManager::instance()->GetHitBallTypeByPlayerIndex(kComputer), BallType::BlackBall);
  EXPECT_EQ(BallsManager::instance()->GetHitBallTypeByPlayerIndex(kLocal), BallType::BigBall);

  // A shot with the black in it leaves the board as it is: the game is ending.
  Shot(AppEventType::BALL_GOAL, kLocal, {9, 8});
  // The 9 was potted together with the black, yet it still stands in the first slot because the
  // board did not redraw.
  EXPECT_EQ(Slots(Left()).front(), 9);

  // Game over: a fresh rack for the rules, empty panels; stage and groups stay until the next game.
  EventDistribute::DisposeEvent(AppEventType::GAME_OVER);
  EXPECT_EQ(BallsManager::GetRemindBalls().size(), 15u);
  EXPECT_TRUE(BallsManager::instance()->BlackList().empty());
  EXPECT_EQ(Slots(Left()), std::vector<int32_t>(7, -1));
  EXPECT_EQ(Slots(Right()), std::vector<int32_t>(7, -1));
  EXPECT_EQ(TopPelletManagement::GetBallSchedule(), BallSchedule::BlackBallEnter);
}

// CaculateType looks at a single shot: a black in it outweighs everything else, otherwise the
// larger group wins, and a tie or an empty shot gives None. So {1, 2, 9} points to solids by two
// to one, while {8, 9, 10} is black despite two stripes.
TEST(ScoreboardRules, TheGroupAShotPointsTo) {
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  BallsManager::BindService();
  struct Case {
    std::vector<int32_t> balls;
    BallType group;
  };
  const Case cases[] = {
      {{}, BallType::None},          {{3}, BallType::SmallBall},          {{12}, BallType::BigBall},
      {{1, 9}, BallType::None},      {{1, 2, 9}, BallType::SmallBall},    {{9, 10, 3}, BallType::BigBall},
      {{1, 8}, BallType::BlackBall}, {{8, 9, 10}, BallType::BlackBall},
  };
  for (const auto& c : cases) {
    BallsManager::BallList models;
    for (int32_t i : c.balls) models.push_back(BallsManager::GetBallModelByIndex(i));
    // The ball list is printed on failure because the cases carry no names.
    EXPECT_EQ(TopPelletManagement::CaculateType(models), c.group) << ::testing::PrintToString(c.balls);
  }
}

}  // namespace
