/*
 * Plays visits to a room on a simulated table and checks when the turn passes, what ends the
 * visit, who is stored as the winner and how the ending reads. A test enters a room, new or with a
 * stored rack, shoots through the fixture and answers the pop-up that a miss may bring. With a
 * ticket in hand the local player's miss becomes a question; without one it ends the visit. The
 * cases with the black share one parameterised fixture, used by tests in both halves.
 */
#include "pool/VisitFixture.h"

#include "match/BallsManager.h"
#include "match/VisitEndText.h"
#include "support/ScopedLanguage.h"

namespace {

class Puzzle : public VisitFixture {
 protected:
  // A player's id, or -1 when the visit ended with nobody winning.
  int32_t WinID() { return GetController()._singleGameDataModel->WinID; }
  bool Over() { return GetController().GameState() == State::GAME_OVER; }
};

TEST_F(Puzzle, ANewRoomIsBrokenByTheComputerAndTheLocalPlayersFirstMissWithoutATicketEndsIt) {
  Match().Init(RoomModel::CreateOriginalModel(3));
  // The null rack means nothing is stored for this room, so the game opens with a break: FirstFire
  // is true here and false for a stored rack.
  AnswerRack(nullptr);
  Frames(1);
  EXPECT_EQ(GetController().NowPlayerID, 0) << "the computer shoots first";
  EXPECT_TRUE(GetController().FirstFire());
  EXPECT_EQ(GetController().Last_Foul_Type, Foul::None);

  // The computer keeps the table until its first miss or foul, then the turn passes.
  for (int frame = 0; frame < 60 * 300 && GetController().NowPlayerID != kLocal && !Over(); ++frame) Frames(1);
  // The loop also stops at game over and after 18000 frames, five minutes at 60 a second. This
  // check and the next tell those two outcomes from a turn that really passed.
  ASSERT_FALSE(Over());
  ASSERT_EQ(GetController().NowPlayerID, kLocal);

  ASSERT_EQ(Tickets(), 0);
  Miss();
  EXPECT_TRUE(Over());
  EXPECT_EQ(WinID(), -1) << "nobody won";
  EXPECT_EQ(ShownPopUp(), nullptr) << "no ticket, no question";
}

TEST_F(Puzzle, AStoredRackGoesOnWithoutABreakAndWithoutBallInHand) {
  // The last visitor's last shot was a scratch (5): this visit still starts without ball in hand.
  EnterVisitedRoom(VisitedRoom(3, 5), StoredRack({{3, {2.0f, -4.0f}}, {11, {-1.0f, 3.0f}}}, {1.0f, 7.0f}));
  Frames(1);
  EXPECT_FALSE(GetController().FirstFire());
  EXPECT_EQ(GetController().Last_Foul_Type, Foul::None);
  EXPECT_EQ(GetController().NowPlayerID, kLocal) << "against a player, the local player starts";
  EXPECT_EQ(GetTable().Balls().size(), 3u) << "balls 3 and 11 and the cue ball";
  ASSERT_NE(GetBall(3), nullptr);
  // Compared exactly: the frame run above must not have nudged a ball from its stored x and z. The
  // centre lies one radius above the cloth.
  EXPECT_EQ(GetBall(3)->GetTransform().Position(), glm::vec3(2.0f, kRadius, -4.0f));
  EXPECT_EQ(GetWhite().GetTransform().Position(), glm::vec3(1.0f, kRadius, 7.0f));
}

TEST_F(Puzzle, TwoTicketsCarryTwoMissesAndTheThirdMissEndsTheVisitWithoutAQuestion) {
  // The prompts are compared in Chinese below, while the ending texts further down are compared in
  // English.
  const TestSupport::ScopedLanguage zh("zh");
  SetTickets(2);
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  for (int spent = 1; spent <= 2; ++spent) {
    Miss();
    PopUpsOKNO* popUp = ShownPopUp();
    ASSERT_NE(popUp, nullptr) << "miss " << spent;
    EXPECT_EQ(popUp->Pop_Ups_Prompt_Text(), "道具提醒");
    EXPECT_EQ(popUp->Prompt_Text(), "是否使用续玩券");
    EXPECT_FALSE(BallPoolCore::Pool::BasePlayer::EnableInput) << "the table waits for the answer";
    popUp->Active_OK();
    EXPECT_EQ(Tickets(), 2 - spent);
    EXPECT_TRUE(BallPoolCore::Pool::BasePlayer::EnableInput);
    EXPECT_FALSE(Over());
    EXPECT_EQ(GetController().NowPlayerID, kLocal) << "the turn stays";
    Frames(30);  // the pop-up fades out
  }
  // Both tickets are spent: the count went 2, 1, 0. The wait after each answer matters here, since
  // a pop-up still fading could be taken for a new question.
  Miss();
  EXPECT_EQ(ShownPopUp(), nullptr);
  EXPECT_TRUE(Over());
  EXPECT_EQ(WinID(), -1);
}

TEST_F(Puzzle, RefusingTheTicketEndsTheVisitAndKeepsIt) {
  SetTickets(1);
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  Miss();
  ASSERT_NE(ShownPopUp(), nullptr);
  ShownPopUp()->Active_NO();
  EXPECT_TRUE(Over());
  EXPECT_EQ(WinID(), -1);
  EXPECT_EQ(Tickets(), 1);
}

struct BlackCase {
  const char* name;
  BallSchedule stage;
  bool localOnTheBlack;
  int32_t winner;
};

// Each TEST_P on this fixture runs once per BlackCase, including the one after the instantiation.
class BlackDown : public Puzzle, public ::testing::WithParamInterface<BlackCase> {
 protected:
  /// Pots the black straight into a corner, the stage and the shooter's group as the case says.
  void PotTheBlack(const BlackCase& c) {
    const glm::vec2 corner{5.45f, 11.05f};
    // Corner, black and cue ball lie on one diagonal, 3 units apart: the black at about (3.33,
    // 8.93), the cue ball at about (1.21, 6.81). A dead-centre hit therefore needs no cut.
    const glm::vec2 black = corner - glm::normalize(glm::vec2(1, 1)) * 3.0f;
    const glm::vec2 cueBall = black - glm::normalize(glm::vec2(1, 1)) * 3.0f;
    EnterVisitedRoom(VisitedRoom(3, 1, 2), StoredRack({{8, black}, {4, {-3.0f, -6.0f}}}, cueBall));
    // Set after the room is entered and before the shot, which is judged by them. Ball 4 stays up
    // in both cases, so only the stage and the black list tell them apart.
    TopPelletManagement::SetBallSchedule(c.stage);
    TopPelletManagement::SetUserType(BallType::SmallBall);
    if (c.localOnTheBlack) BallsManager::instance()->SetBlackList(kLocal);
    Aim(black);
    Shoot(0.5f);
  }
};

TEST_P(BlackDown, GivesTheGameToTheShooterOnlyWhenTheBlackWasHis) {
  const BlackCase& c = GetParam();
  PotTheBlack(c);
  // A potted black may be gone from the table or still there and flagged; the null test comes
  // first so that Pocketed is read only on a ball that exists.
  ASSERT_TRUE(GetBall(8) == nullptr || GetBall(8)->Pocketed) << "the black went down";
  EXPECT_TRUE(Over());
  EXPECT_EQ(WinID(), c.winner);
  EXPECT_EQ(ShownPopUp(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzle, BlackDown,
    ::testing::Values(BlackCase{"EarlyWithTheOwnGroupUp", BallSchedule::GoalBall, false, VisitFixture::kLastVisitor},
                      BlackCase{"OnTheBlack", BallSchedule::BlackBallEnter, true, VisitFixture::kLocal}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using Reason = BallPoolCore::VisitEnd::Reason;

class VisitEnding : public Puzzle {
 protected:
  const BallPoolCore::VisitEnd& End() { return GetPuzzle().EndOfVisit(); }
};

TEST_F(VisitEnding, AMissIsSaidAsOne) {
  // Into the side cushion with nothing going down.
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  EXPECT_EQ(End().reason, Reason::None) << "the visit runs";
  Miss();
  ASSERT_TRUE(Over());
  EXPECT_EQ(End().reason, Reason::Missed);
  EXPECT_EQ(End().shooterID, kLocal);
  EXPECT_EQ(VisitEndText(End()), "Missed — no ball of yours went in");
}

TEST_F(VisitEnding, AFoulIsToldFromAMissAndNamed) {
  // The softest shot into open cloth reaches no cushion.
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  Aim({0.0f, 0.0f});
  Shoot(0.13f);
  ASSERT_TRUE(Over());
  EXPECT_EQ(End().reason, Reason::Fouled);
  EXPECT_EQ(End().foul, 9);
  EXPECT_EQ(VisitEndText(End()), "Foul: no ball reached a cushion");
  // The foul is a set of bits. The 9 above is 8 | 1 and gives one phrase, this 7 is 4 | 2 | 1 and
  // gives two: bit 1 adds no words, and the phrases are joined by a comma.
  const BallPoolCore::VisitEnd both{Reason::Fouled, 1 | 2 | 4, kLocal};
  EXPECT_EQ(VisitEndText(both), "Foul: the first ball hit was not yours, the cue ball went in");
}

TEST_F(VisitEnding, ASpentTicketGoesOnAndLeavingThenIsSaid) {
  SetTickets(1);
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  Miss();
  ASSERT_NE(ShownPopUp(), nullptr);
  ShownPopUp()->Active_OK();
  EXPECT_EQ(End().reason, Reason::None) << "the ticket carries the visit on";
  Match().ExitGame();
  EXPECT_EQ(End().reason, Reason::Left);
  EXPECT_EQ(VisitEndText(End()), "You left the room through the menu");
}

TEST_F(VisitEnding, LeavingAfterARefusedTicketKeepsTheMiss) {
  SetTickets(1);
  EnterVisitedRoom(VisitedRoom(3), StoredRack({{2, {-3.0f, -6.0f}}}, {0.0f, 6.0f}));
  Miss();
  ASSERT_NE(ShownPopUp(), nullptr);
  ShownPopUp()->Active_NO();
  // The first ending stands: leaving now must not overwrite Missed with Left. After a spent ticket
  // the reason is None again, so there leaving does count.
  Match().ExitGame();
  EXPECT_EQ(End().reason, Reason::Missed) << "the visit had ended with the refusal";
}

TEST_P(BlackDown, SaysWhetherTheRackWasClearedOrTheBlackWentDownEarly) {
  const BlackCase& c = GetParam();
  PotTheBlack(c);
  const auto& end = GetPuzzle().EndOfVisit();
  EXPECT_EQ(end.reason, c.localOnTheBlack ? Reason::RackCleared : Reason::BlackEarly);
  EXPECT_EQ(VisitEndText(end), c.localOnTheBlack ? "Rack cleared: you potted the black"
                                                 : "The black went down early: the rack is lost");
}

}  // namespace
