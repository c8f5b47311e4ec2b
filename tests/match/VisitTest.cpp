/*
 * Plays visits to a room from entry to exit against a server that records what is sent and answers
 * only when a test tells it to, so the tests decide the order and lateness of answers. A visit
 * starts once its rack and, in a visited room, its last visitor have arrived; the listener added
 * in SetUp records that start. GameOver on the controller then leads to the payment and one
 * pending record of the visit's end, and ExitGame uploads the room. Answers are matched to sends
 * oldest first, so a test that leaves a send open must count it when it answers later ones.
 */
#include "pool/VisitFixture.h"

#include "data/PrefsWrapper.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Preferences.h"
#include "framework/events/EventDistribute.h"
#include "framework/views/PopUpsOK.h"
#include "match/PZLSettlementUIView.h"
#include "match/VisitPrefetch.h"
#include "server/PendingVisitModel.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class Visit : public VisitFixture {
 protected:
  // The fixture comes up first, since the listener records into this object's vectors from then
  // on. TearDown goes the other way round, so that the event cannot reach a test object whose
  // fixture is already gone.
  void SetUp() override {
    VisitFixture::SetUp();
    Reg::EventDistribute::AddLintener(Reg::AppEventType::MATCH_PLAYERS_TO_UI_MSA,
                                      Reg::Callback(this, "test", [this](const Reg::AppEvent& evt) {
                                        // The event carries several values by position: the
                                        // players at index 0 and the room at index 2. A change to
                                        // what the match sends, or to its order, has to be
                                        // followed here.
                                        const auto triple = evt.GetValue<std::shared_ptr<Reg::MultValue>>();
                                        shownPlayers.push_back(triple->GetIndexValue<Players>(0));
                                        shownRooms.push_back(triple->GetIndexValue<std::shared_ptr<RoomModel>>(2));
                                      }));
  }
  void TearDown() override {
    // The callback given here has an empty function and shares only the owner and the name "test"
    // with the one added in SetUp. Those two must stay the same in both places for the listener to
    // be found.
    Reg::EventDistribute::RemoveLister(Reg::AppEventType::MATCH_PLAYERS_TO_UI_MSA, Reg::Callback(this, "test", {}));
    VisitFixture::TearDown();
  }
  /// The table stays in view a moment after the visit's last shot; then the result is paid and
  /// the end of the visit written.
  void WaitOutTheEndOfTheVisit() { Frames(static_cast<int>(MatchManager::RESULT_DELAY_SECONDS * 60.0f) + 2); }

  using Players = std::shared_ptr<std::vector<std::shared_ptr<PlayerMessage>>>;
  // The vectors are never emptied during a test, so after a first start this stays true for as
  // long as the puzzle's object is active. Checks on a later visit therefore look at the size or
  // the last entry of the vectors instead.
  bool Started() { return GetPuzzle().GetGameObject()->ActiveSelf() && !shownPlayers.empty(); }

  // Both vectors grow by one entry for each event, so the same index in each belongs to the same
  // start.
  std::vector<Players> shownPlayers;
  std::vector<std::shared_ptr<RoomModel>> shownRooms;
};

// Which answers are due and which comes first. A new room has nobody before the local player, so
// the rack is its single answer; the other two values swap the order of rack and last visitor.
enum class Order { NewRoom, RackFirst, PlayerFirst };

class StartOrder : public Visit, public ::testing::WithParamInterface<Order> {};

TEST_P(StartOrder, TheGameStartsWhenTheLastOfTheAnswersArrives) {
  const Order order = GetParam();
  auto room = order == Order::NewRoom ? RoomModel::CreateOriginalModel(3) : VisitedRoom(3);
  Match().Init(room);
  // The first argument of the request is the room's id. The cast needs exactly int32_t:
  // std::any_cast throws for any other type, even one that would convert.
  EXPECT_EQ(std::any_cast<int32_t>(Server().LastArgs(EProtocol::GetRoomBall).at(0)), 3);
  EXPECT_EQ(Server().Count(EProtocol::GetPlayer), order == Order::NewRoom ? 0u : 1u);
  // Init itself adds the local player to the end of the room's list and notes room 3 in the
  // player's record; no answer has been given at this point.
  EXPECT_EQ(room->allPlayer->back(), kLocal);
  EXPECT_EQ(GameDataManager::GetPlayerData()->rooms, std::vector<int32_t>{3});

  switch (order) {
    case Order::NewRoom:
      break;
    case Order::RackFirst:
      AnswerRack(nullptr);
      EXPECT_FALSE(Started()) << "the last visitor is still due";
      AnswerLastVisitor();
      break;
    case Order::PlayerFirst:
      EXPECT_EQ(std::any_cast<int32_t>(Server().LastArgs(EProtocol::GetPlayer).at(0)), kLastVisitor);
      AnswerLastVisitor();
      EXPECT_FALSE(Started()) << "the rack is still due";
      AnswerRack(nullptr);
      break;
  }
  // The switch left this case alone, so the not-yet-started check and the single answer happen
  // here.
  if (order == Order::NewRoom) {
    EXPECT_FALSE(Started());
    AnswerRack(nullptr);
  }
  ASSERT_TRUE(Started());
  // One event and no more: the second answer completes the start, and the first must not have
  // raised an event of its own.
  ASSERT_EQ(shownPlayers.size(), 1u);
  EXPECT_EQ(shownRooms[0], room);
  const auto& players = *shownPlayers[0];
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0], GameDataManager::GetPlayerMessage());
  if (order == Order::NewRoom) {
    EXPECT_EQ(players[1]->name, "aiPlayer");
    EXPECT_EQ(players[1]->playerType, PlayerType::Ai);
  } else {
    EXPECT_EQ(players[1]->id, kLastVisitor);
    EXPECT_EQ(players[1]->name, "Mira");
    EXPECT_EQ(players[1]->level, 4);
  }
  // The event has already gone out, but the controller's players are looked up only after a frame
  // has run.
  Frames(1);
  EXPECT_NE(GetController().PlayerByID(players[1]->id), nullptr) << "the controller made the players";
}

INSTANTIATE_TEST_SUITE_P(Visit, StartOrder, ::testing::Values(Order::NewRoom, Order::RackFirst, Order::PlayerFirst),
                         [](const auto& info) {
                           // The returned text becomes part of the test's name, so it must be
                           // unique among the values and hold only characters that GoogleTest
                           // accepts in a name.
                           switch (info.param) {
                             case Order::NewRoom:
                               return "NewRoom";
                             case Order::RackFirst:
                               return "RackFirst";
                             case Order::PlayerFirst:
                               return "PlayerFirst";
                           }
                           return "";
                         });

TEST_F(Visit, ASecondVisitDoesNotStartBeforeItsOwnRack) {
  Match().Init(RoomModel::CreateOriginalModel(3));
  auto second = VisitedRoom(4);
  Match().Init(second);
  // Two rack requests are open now, and this answers the older one, for room 3. The stored rack
  // holds ball 5 alone, so laying it out by mistake would take ball 9 off the table, which the
  // check on ball 9 below would show.
  AnswerRack(StoredRack({{5, {1.0f, -2.0f}}}, {0.0f, 6.0f}));  // the first room's, late
  AnswerLastVisitor();
  EXPECT_FALSE(Started()) << "the first room's rack does not count for the second";
  EXPECT_NE(GetBall(9), nullptr) << "nor is it laid out";

  // This answers the remaining request, the one for room 4. Its last visitor has already arrived,
  // so the start follows at once.
  AnswerRack(nullptr);
  ASSERT_TRUE(Started());
  EXPECT_EQ(shownRooms.back(), second);

  // A third visit after a finished start waits again for its own rack.
  Match().Init(VisitedRoom(5));
  AnswerLastVisitor();
  // Started() would still be true from the second visit, so the count of events shows that the
  // third has not begun: it stays at 1 although the last visitor of room 5 has answered.
  EXPECT_EQ(shownPlayers.size(), 1u);
  EXPECT_FALSE(Match().roomBallInit);
}

TEST_F(Visit, TheAnswersAskedForOnTheWayInStartTheVisitWithoutAskingAgain) {
  // The hall let the player into a visited room; both answers came while the versus screen
  // showed.
  auto room = VisitedRoom(3);
  // Entering a visited room asks for both the rack and the last visitor before the match exists.
  // Init must later pick up these answers, and the counts stay at 1 to prove it.
  VisitPrefetch::Entered(Server(), room);
  ASSERT_EQ(Server().Count(EProtocol::GetRoomBall), 1u);
  ASSERT_EQ(Server().Count(EProtocol::GetPlayer), 1u);
  AnswerLastVisitor();
  AnswerRack(StoredRack({{5, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  Match().Init(room);
  EXPECT_EQ(Server().Count(EProtocol::GetRoomBall), 1u) << "nothing asked twice";
  EXPECT_EQ(Server().Count(EProtocol::GetPlayer), 1u);
  EXPECT_FALSE(Started()) << "not inside the scene's set-up, before its views are open";
  // Answers that were there before Init take effect a frame later, whereas an answer arriving
  // after Init starts the game directly, as with the fresh room below.
  Frames(1);
  ASSERT_TRUE(Started());
  EXPECT_EQ(shownPlayers[0]->at(1)->name, "Mira");
  ASSERT_NE(GetBall(5), nullptr);
  EXPECT_NEAR(GetBall(5)->GetTransform().Position().x, 1.0f, 1e-4f) << "the rack answered early is laid out";

  // A rack still on its way when the table loads starts the game when it comes.
  auto fresh = RoomModel::CreateOriginalModel(4);
  VisitPrefetch::Entered(Server(), fresh);
  Match().Init(fresh);
  // One request for room 3 and one for room 4. Init found the second still open and waits for it
  // instead of sending a third.
  EXPECT_EQ(Server().Count(EProtocol::GetRoomBall), 2u);
  AnswerRack(nullptr);
  EXPECT_EQ(shownRooms.back(), fresh);

  // Early answers belong to their room: another room, or an entry given up, asks anew.
  VisitPrefetch::Entered(Server(), RoomModel::CreateOriginalModel(6));
  // Room 6 was asked for early, but the match opens room 7. The early request must not be taken
  // for this room, so the last request sent names 7.
  Match().Init(RoomModel::CreateOriginalModel(7));
  EXPECT_EQ(std::any_cast<int32_t>(Server().LastArgs(EProtocol::GetRoomBall).at(0)), 7);
  VisitPrefetch::Entered(Server(), RoomModel::CreateOriginalModel(8));
  VisitPrefetch::Forget();
  AnswerRack(nullptr);  // room 6's, unwanted
  AnswerRack(nullptr);  // room 7's
  AnswerRack(nullptr);  // room 8's, dropped
  // Rooms 3, 4, 6, 7 and 8 have each asked once by now, which makes 5. Forget dropped the entry
  // for room 8, so opening that room has to ask again and brings the count to 6.
  const size_t asked = Server().Count(EProtocol::GetRoomBall);
  Match().Init(RoomModel::CreateOriginalModel(8));
  EXPECT_EQ(Server().Count(EProtocol::GetRoomBall), asked + 1);
}

TEST_F(Visit, AServerThatAnswersInOrderIsAskedForTheRackWithTheLockOthersOnceItIsTaken) {
  for (const bool inOrder : {true, false}) {
    // Both passes share one server, so the sends of the first are cleared to let the counts start
    // from zero.
    Server().sent.clear();
    Server().inOrder = inOrder;
    VisitPrefetch::Entering(Server(), 9);
    // With answers in order the rack is asked for in Entering, otherwise not until Entered. Either
    // way the total after Entered is 1, so Entered must not repeat a request that Entering made.
    EXPECT_EQ(Server().Count(EProtocol::GetRoomBall), inOrder ? 1u : 0u) << inOrder;
    VisitPrefetch::Entered(Server(), RoomModel::CreateOriginalModel(9));
    EXPECT_EQ(Server().Count(EProtocol::GetRoomBall), 1u) << inOrder;
    EXPECT_EQ(Server().Count(EProtocol::GetPlayer), 0u) << "a fresh room has no last visitor";
    // Without this the second pass would find room 9 already asked for by the first, and its
    // counts would mean nothing.
    VisitPrefetch::Forget();
  }
}

TEST_F(Visit, NoVisitBeforeTheLoginAndNoRoomWorkForAGameWithoutARoom) {
  // An id of -1 marks a player who has not logged in. Init must then stop before it sends anything
  // or adds the player to the room's list.
  GameDataManager::GetPlayerData()->id = -1;
  auto room = VisitedRoom(3);
  Match().Init(room);
  EXPECT_TRUE(Server().sent.empty());
  EXPECT_EQ(room->allPlayer, std::vector<int32_t>{kLastVisitor}) << "the room is untouched";
  EXPECT_TRUE(GameDataManager::GetPlayerData()->rooms.empty());

  GameDataManager::GetPlayerData()->id = kLocal;

  // A game without a room (self-play, the shot simulator) only keeps its score sheet.
  Match().SetPlayersVersusComputer();
  // No room was set by a successful Init, so the end of the game has nothing to store or upload;
  // keeping the same sheet object is all that is expected.
  auto sheet = std::make_shared<SingleGameDataModel>();
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::GAME_OVER, sheet);
  EXPECT_EQ(Match()._SingleGameData, sheet);
  EXPECT_TRUE(Server().sent.empty());
}

TEST_F(Visit, APlayerMessageMadeBeforeTheLoginPlaysWithTheLoggedInId) {
  // A fresh or a reset record shows the hall first; something there made the player's message
  // while the record's id was still -1, then the player logged in.
  GameDataManager::GetPlayerData()->id = -1;
  // The message and the record are separate objects, so correcting the record's id leaves this -1
  // behind. If the match used it as it stands, the player ids would begin with -1 and the table
  // would have no player under kLocal.
  GameDataManager::GetPlayerMessage()->id = -1;
  GameDataManager::GetPlayerData()->id = kLocal;
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  EXPECT_EQ(Match().PlayerIDs(), (std::vector<int32_t>{kLocal, kLastVisitor}));
  EXPECT_EQ(Match().PlayerMessages()[0]->id, kLocal);
  EXPECT_NE(GetController().PlayerByID(kLocal), nullptr) << "the table plays the logged-in player";
  EXPECT_EQ(room->allPlayer, (std::vector<int32_t>{kLastVisitor, kLocal}));
}

// One end of a visit and what the room should hold afterwards. The local player must beat the
// room's best of 3: with 3 the last visitor keeps the title, with 4 it changes hands. A winID of
// -1 means nobody won and the room stays Unlock; any winner, the last visitor included, makes it
// Over.
struct OverCase {
  const char* name;
  int32_t goalBallCount;  ///< the local player's, this visit
  int32_t winID;
  int32_t mvpBallCount;  ///< expected; the room's was 3, by the last visitor
  int32_t mvpPlayerID;
  RoomModel::State state;
};

class GameOverBookkeeping : public Visit, public ::testing::WithParamInterface<OverCase> {};

TEST_P(GameOverBookkeeping, TheRoomTakesTheRackAndTheScore) {
  const OverCase& c = GetParam();
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}, {2, {-1.0f, -3.0f}}, {9, {2.0f, 4.0f}}}, {0.0f, 6.0f}));
  Frames(1);
  // The score is written before GameOver so that the end is judged with it; no balls are actually
  // played in this test.
  GetController()._singleGameDataModel->PlayerDatas[kLocal].GoalBallCount = c.goalBallCount;
  GetController().GameOver(c.winID);
  WaitOutTheEndOfTheVisit();

  // The rack and the room go as one record of the visit's end, stored with the payment.
  ASSERT_EQ(Server().Count(EProtocol::EndVisit), 1u);
  EXPECT_EQ(Server().Count(EProtocol::SaveRoomBall), 0u);
  const auto visit = std::any_cast<std::shared_ptr<PendingVisitModel>>(Server().LastArgs(EProtocol::EndVisit).at(0));
  EXPECT_EQ(visit->roomId, 3);
  EXPECT_EQ(nlohmann::json(visit->room), nlohmann::json(*room));
  // Read back from the preferences, not from memory: the record has to survive there until the
  // server acknowledges it, and it must equal what was sent.
  const auto stored = PendingVisits::Read(runtime_->Prefs());
  ASSERT_EQ(stored.size(), 1u) << "pending until the server answers";
  EXPECT_EQ(stored[0]->ToJson(), visit->ToJson());
  const auto& rack = visit->rack;
  // Fifteen numbered balls and the cue ball, which comes last with index -1. Ball n sits at n - 1,
  // so entry 0 is ball 1 and entry 2 is ball 3, which was not in the stored rack and therefore
  // counts as pocketed.
  ASSERT_EQ(rack.size(), 16u);
  EXPECT_EQ(rack[15]->index, -1);
  EXPECT_EQ(glm::vec3(rack[0]->pos), glm::vec3(1.0f, kRadius, -2.0f)) << "the table's own positions";
  EXPECT_TRUE(rack[2]->pocketed);

  // Balls 1, 2 and 9 were laid out and none was played, so 3 remain.
  EXPECT_EQ(room->remindBall, 3);
  EXPECT_EQ(room->foul, static_cast<int32_t>(Foul::None));
  EXPECT_EQ(room->nowColor, 6) << "the open table, for the next visitor";
  EXPECT_EQ(room->lastPlayerID, kLocal);
  EXPECT_EQ(room->allPlayer, (std::vector<int32_t>{kLastVisitor, kLocal}));
  EXPECT_EQ(room->mvpBallCount, c.mvpBallCount);
  EXPECT_EQ(room->mvpPlayerID, c.mvpPlayerID);
  EXPECT_EQ(room->state, c.state);
  EXPECT_EQ(Match()._SingleGameData, GetController()._singleGameDataModel);
  EXPECT_EQ(Server().Count(EProtocol::UpRoom), 0u) << "the room goes up when the visit is left";

  // The answer carries the visit's id, and with it the stored record goes away. Until then it
  // stays in the preferences.
  Server().Answer(EProtocol::EndVisit, visit->id);
  EXPECT_TRUE(PendingVisits::Read(runtime_->Prefs()).empty()) << "acknowledged";
}

INSTANTIATE_TEST_SUITE_P(Visit, GameOverBookkeeping,
                         ::testing::Values(OverCase{"ATieKeepsTheEarlierMvp", 3, -1, 3, VisitFixture::kLastVisitor,
                                                    RoomModel::State::Unlock},
                                           OverCase{"OneMoreMakesTheLocalPlayerMvp", 4, -1, 4, VisitFixture::kLocal,
                                                    RoomModel::State::Unlock},
                                           OverCase{"AWinnerFinishesTheRoom", 0, VisitFixture::kLastVisitor, 3,
                                                    VisitFixture::kLastVisitor, RoomModel::State::Over},
                                           OverCase{"TheLocalWinnerToo", 5, VisitFixture::kLocal, 5,
                                                    VisitFixture::kLocal, RoomModel::State::Over}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Visit, AGameEndingWhileTheBallsRollChangesNothing) {
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  Frames(1);
  // A copy as JSON, because the room is shared with the match: comparing the pointer later would
  // only compare the room with itself.
  const auto before = nlohmann::json(*room);
  GetCue().FireWhiteBall(0.5f);
  ASSERT_EQ(GetController().GameState(), State::ROLLING);
  // This sheet names a winner, so if the bookkeeping ran, the room's state would turn to Over and
  // the comparison at the end would fail.
  auto sheet = std::make_shared<SingleGameDataModel>();
  sheet->WinID = kLocal;
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::GAME_OVER, sheet);
  EXPECT_EQ(Match()._SingleGameData, sheet) << "the score sheet is kept";
  EXPECT_EQ(Server().Count(EProtocol::SaveRoomBall), 0u);
  EXPECT_EQ(nlohmann::json(*room), before);
}

TEST_F(Visit, LeavingUploadsTheRoomOnceAndThenDisposes) {
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  int left = 0;
  // The callback is what takes the player onward, so it is held back until the upload is answered.
  // Until then the match also keeps its room and is not disposed.
  Match().ExitGame([&] { ++left; });
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  EXPECT_EQ(std::any_cast<std::shared_ptr<RoomModel>>(Server().LastArgs(EProtocol::UpRoom).at(0)), room);
  EXPECT_EQ(left, 0) << "not before the room is stored";
  EXPECT_FALSE(Match().dispose);

  Server().Answer(EProtocol::UpRoom, {});
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(Match().dispose);
  EXPECT_EQ(Match().room, nullptr);
  EXPECT_TRUE(Match().PlayerMessages().empty());

  Match().ExitGame();  // the in-game view going away afterwards
  // After the first exit the match holds no room, so a second ExitGame has nothing to upload.
  EXPECT_EQ(Server().Count(EProtocol::UpRoom), 1u);
}

TEST_F(Visit, TheEKeyOnTheResultUploadsTheFinishedRoomBeforeTheHall) {
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  Frames(1);
  GetController()._singleGameDataModel->PlayerDatas[kLocal].GoalBallCount = 5;
  GetController().GameOver(kLocal);  // the result shows
  // Press and release go into separate frames, so the game sees the key go down in one frame and
  // up in the next.
  for (auto kind : {Engine::InputEvent::Kind::KeyDown, Engine::InputEvent::Kind::KeyUp}) {
    Engine::InputEvent e;
    e.kind = kind;
    e.key = Engine::Key::E;
    Engine::InputSystem::Get().Queue(e);
    Frames(1);
  }
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u) << "E leaves as the pause menu's exit does";
  // The room that goes up must already carry the result: the checks below find the score of 5, the
  // new best and the win in it, so the bookkeeping has to be finished before the upload is sent.
  const auto sent = std::any_cast<std::shared_ptr<RoomModel>>(Server().LastArgs(EProtocol::UpRoom).at(0));
  EXPECT_EQ(sent->lastPlayerID, kLocal);
  EXPECT_EQ(sent->mvpPlayerID, kLocal) << "the new best visit";
  EXPECT_EQ(sent->mvpBallCount, 5);
  EXPECT_EQ(sent->state, RoomModel::State::Over) << "the win";
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Game") << "the hall waits for the answer";
  Server().Answer(EProtocol::UpRoom, {});
  Frames(1);
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Hall");
}

TEST_F(Visit, ALeaveThatIsNeverAnsweredHoldsNeitherThePlayerNorTheNextVisit) {
  int firstLeft = 0;
  int secondLeft = 0;
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  Match().ExitGame([&] { ++firstLeft; });  // the server refuses the room: no answer, ever
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);

  auto next = VisitedRoom(4);
  EnterVisitedRoom(next, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  // Two uploads are now open, one for each visit. Every exit has its own callback, and the first
  // visit's answer must not set off the second one.
  Match().ExitGame([&] { ++secondLeft; });
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 2u) << "each visit uploads its own room";
  EXPECT_EQ(std::any_cast<std::shared_ptr<RoomModel>>(Server().LastArgs(EProtocol::UpRoom).at(0)), next);
  Server().Answer(EProtocol::UpRoom, {});  // the first visit's answer, late: not this visit's
  EXPECT_EQ(secondLeft, 0);
  Server().Answer(EProtocol::UpRoom, {});
  EXPECT_EQ(secondLeft, 1);
  EXPECT_EQ(firstLeft, 0);

  // Unanswered, the leave ends after the time-out, once.
  EnterVisitedRoom(VisitedRoom(5), StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  int thirdLeft = 0;
  Match().ExitGame([&] { ++thirdLeft; });
  // Runs until half a second before the time-out, where nothing may have happened yet. The 60
  // frames that follow go half a second past it.
  Frames(static_cast<int>((MatchManager::EXIT_TIME_OUT_SECONDS - 0.5) * 60));
  EXPECT_EQ(thirdLeft, 0);
  Frames(60);
  EXPECT_EQ(thirdLeft, 1);
  EXPECT_TRUE(Match().dispose);
  // The time-out has already ended this exit, so the answer must not run the callback a second
  // time.
  Server().Answer(EProtocol::UpRoom, {});
  EXPECT_EQ(thirdLeft, 1) << "a late answer changes nothing";
}


TEST_F(Visit, AVisitEndsOnceAndItsPaymentRackAndRoomAreStoredTogether) {
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  // Taken before the end, because the payment is checked as a difference: two balls potted and no
  // winner give two coins.
  const int32_t coins = GameDataManager::GetPlayerCoin();
  GetController()._singleGameDataModel->PlayerDatas[kLocal].GoalBallCount = 2;
  GetController().GameOver(-1);
  WaitOutTheEndOfTheVisit();
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), coins + 2);

  // What a start after a kill now would read: the payment and the visit's end, both or neither.
  const auto stored = PlayerDataModel::FromJson(json::parse(runtime_->Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY)));
  EXPECT_EQ(stored->coin, coins + 2);
  ASSERT_EQ(PendingVisits::Read(runtime_->Prefs()).size(), 1u);

  // The debug console's "完成游戏" after the end, and the event raised again: nothing more.
  GetController().GameOver(kLocal);
  Reg::EventDistribute::DisposeEvent(Reg::AppEventType::GAME_OVER, GetController()._singleGameDataModel);
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), coins + 2) << "paid once";
  EXPECT_EQ(Server().Count(EProtocol::EndVisit), 1u) << "one rack sent";
  EXPECT_EQ(Server().Count(EProtocol::SaveRoomBall), 0u);
  EXPECT_EQ(PendingVisits::Read(runtime_->Prefs()).size(), 1u);
  // The second GameOver named a winner, which would have made the room Over. That it is still
  // Unlock shows the repeated end did not reach the room.
  EXPECT_EQ(room->state, RoomModel::State::Unlock) << "the first end stands";
}

TEST_F(Visit, AnEndThatCannotBeWrittenPaysNothingAndSaysWhy) {
  auto room = VisitedRoom(3);
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  const json roomEntered = json(*room);
  // A full disk: the file may not grow, and what room is left in it is taken.
  auto& prefs = runtime_->Prefs();
  // The limit is set to the present size, so the file cannot grow, but free space inside it could
  // still take the visit's record. The loop below has no end of its own: it writes entries until
  // the exception says that nothing more fits.
  prefs.LimitPages(prefs.PageCount());
  try {
    for (int i = 0;; ++i) prefs.SetString("filler" + std::to_string(i), std::string(100, 'x'));
  } catch (const Engine::PreferencesError&) {
  }
  // Read after the filling, so that it is the state right before the failed write.
  const std::string playerBefore = runtime_->Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY);
  const int32_t coins = GameDataManager::GetPlayerCoin();
  // Four balls would pay four coins and beat the room's best of 3, so the player and the room
  // would both visibly change if any part of the end were kept.
  GetController()._singleGameDataModel->PlayerDatas[kLocal].GoalBallCount = 4;
  GetController().GameOver(-1);
  WaitOutTheEndOfTheVisit();
  runtime_->Prefs().LimitPages(0);

  EXPECT_EQ(runtime_->Prefs().GetString(PrefsWrapper::PLAYER_DATA_KEY), playerBefore) << "nothing half-written";
  EXPECT_TRUE(PendingVisits::Read(runtime_->Prefs()).empty());
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), coins) << "nor kept in memory";
  EXPECT_EQ(json(*room), roomEntered) << "the room as it was";
  EXPECT_EQ(Server().Count(EProtocol::EndVisit), 0u);
  auto* popup = UIManager::GetInstance()->FindDisplayUIView<PopUpsOK>();
  ASSERT_NE(popup, nullptr) << "the player is told";
  EXPECT_EQ(UIManager::GetInstance()->FindDisplayUIView<PZLSettlementUIView>(), nullptr) << "no result that was not paid";
  const std::string text = popup->Prompt_Text();
  // The message has to name the preferences file and the cause, so the player can tell what is
  // full and where.
  EXPECT_NE(text.find(runtime_->Prefs().File().string()), std::string::npos) << text;
  EXPECT_NE(text.find("full"), std::string::npos) << text;

  // OK leaves: the room goes back as it was, the hall comes without waiting for the answer.
  popup->OnClick_OK()();
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  // Compared by content with the copy taken on entry: what goes up must not carry the score or the
  // best visit of an end that was never stored.
  EXPECT_EQ(json(*std::any_cast<std::shared_ptr<RoomModel>>(Server().LastArgs(EProtocol::UpRoom).at(0))), roomEntered);
  EXPECT_TRUE(Match().dispose);
}

/// A stored rack the table's check refuses, or none at all.
enum class BadRack { BallOffTheTable, CueBallBelowTheCloth, NoStoredRack };

std::string BadRackName(BadRack bad) {
  switch (bad) {
    case BadRack::BallOffTheTable: return "BallOffTheTable";
    case BadRack::CueBallBelowTheCloth: return "CueBallBelowTheCloth";
    // Leaves the switch for the return at the end, so the function has a result on every path.
    case BadRack::NoStoredRack: break;
  }
  return "NoStoredRack";
}

class FreshRack : public Visit, public ::testing::WithParamInterface<BadRack> {};

TEST_P(FreshRack, ARackThatCannotBeLaidOutOrIsMissingStartsAFreshRackWithABreak) {
  std::shared_ptr<RoomBallModels> rack;
  // The pointer stays null for NoStoredRack, which is how a missing rack is answered. The other
  // two values build a rack with one position out of bounds: ball 1 at x = 100, or the cue ball,
  // the last entry, at y = -5.
  if (GetParam() == BadRack::BallOffTheTable) rack = StoredRack({{1, {100.0f, -2.0f}}, {2, {-1.0f, -3.0f}}}, {0.0f, 6.0f});
  if (GetParam() == BadRack::CueBallBelowTheCloth) {
    rack = StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f});
    rack->back()->pos.y = -5.0f;
  }
  auto room = VisitedRoom(4, 1, 2);  // the last visitor left a group due and a foul
  // Capturing starts before the room is entered, because the refusal is logged while the rack is
  // being laid out.
  TestSupport::LogCapture log;
  EnterVisitedRoom(room, rack);
  EXPECT_EQ(room->foul, 0);
  EXPECT_EQ(room->nowColor, -1);
  EXPECT_TRUE(GetController().FirstFire()) << "the visit breaks";
  const auto* one = GetBall(1);
  ASSERT_NE(one, nullptr) << "every ball is on the table";
  // The limit is strict for a reason: in the case with the bad cue ball the stored position of
  // ball 1 is x = 1, so laying out the stored rack would fail here as well.
  EXPECT_LT(std::abs(one->GetTransform().Position().x), 1.0f) << "in the opening layout";
  if (rack) {
    EXPECT_TRUE(log.Contains("cannot be laid out"));
  }

  GetController().GameOver(-1);
  WaitOutTheEndOfTheVisit();
  ASSERT_EQ(Server().Count(EProtocol::EndVisit), 1u);
  const auto visit = std::any_cast<std::shared_ptr<PendingVisitModel>>(Server().LastArgs(EProtocol::EndVisit).at(0));
  // True for a rack that was there but refused, false when there was none, since then there is
  // nothing to keep.
  EXPECT_EQ(visit->rackSetAside, rack != nullptr) << "the server keeps the bad rack aside";
}

INSTANTIATE_TEST_SUITE_P(Visit, FreshRack,
                         ::testing::Values(BadRack::BallOffTheTable, BadRack::CueBallBelowTheCloth, BadRack::NoStoredRack),
                         [](const auto& info) { return BadRackName(info.param); });

}  // namespace
