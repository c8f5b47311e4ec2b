/*
 * Checks how the match manager keeps its two participants: the order of their ids, lookup by id,
 * whose turn follows, and which pairs it refuses. The manager is one object for the whole process,
 * so each test sets the players before it reads them.
 */
#include "match/MatchManager.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class Participants : public ::testing::Test {
 protected:
  void SetUp() override { PrefsWrapper::BindService(); }

  static std::shared_ptr<PlayerMessage> Message(int32_t id, PlayerType type = PlayerType::Human) {
    auto message = std::make_shared<PlayerMessage>();
    message->id = id;
    message->playerType = type;
    return message;
  }

  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  MatchManager& match = *MatchManager::GetInstance();
};

TEST_F(Participants, TheLocalPlayerAgainstTheComputer) {
  match.SetPlayersVersusComputer();
  const int32_t local = GameDataManager::GetPlayerID();
  EXPECT_EQ(local, -1) << "a first-run player is not logged in";
  // The local id comes first although -1 sorts below and 0 is the computer's; the order is that of
  // the seats.
  EXPECT_EQ(match.PlayerIDs(), (std::vector<int32_t>{local, 0}));
  EXPECT_EQ(match.GetPlayerMessageByID(local), GameDataManager::GetPlayerMessage());
  const auto computer = match.GetPlayerMessageByID(0);
  ASSERT_NE(computer, nullptr);
  EXPECT_EQ(computer->name, "aiPlayer");
  EXPECT_EQ(computer->playerType, PlayerType::Ai);
  EXPECT_EQ(computer->cue, 1) << "the first cue of the table";
  EXPECT_EQ(match.GetPlayerMessageByID(5), nullptr);
  // With two players the turn goes round: 0 gives -1, and -1 gives 0.
  EXPECT_EQ(match.NextPlayer(0), local);
  EXPECT_EQ(match.NextPlayer(local), 0);
  EXPECT_EQ(match.GetPlayer(), local);
}

TEST_F(Participants, GivenParticipantsKeepTheLocalPlayerFirst) {
  GameDataManager::GetPlayerData()->id = 42;
  match.SetPlayers(Message(42), Message(9, PlayerType::Ai));
  EXPECT_EQ(match.PlayerIDs(), (std::vector<int32_t>{42, 9}));

  // The id list follows the local player's id, so a first place that is not his is refused.
  EXPECT_THROW(match.SetPlayers(Message(9), Message(42)), std::invalid_argument);
  // Two participants with one id are refused, as is a missing second one below.
  EXPECT_THROW(match.SetPlayers(Message(42), Message(42)), std::invalid_argument);
  EXPECT_THROW(match.SetPlayers(Message(42), nullptr), std::invalid_argument);
  // Still the pair from the first call, so the checks run before anything is stored.
  EXPECT_EQ(match.PlayerIDs(), (std::vector<int32_t>{42, 9})) << "a refused call changes nothing";
}

}  // namespace
