/*
 * Checks the versus screen that comes before a game and the result view that follows it, plus the
 * number format and bar shares that the result view's texts and slider are compared with. A test
 * displays a view with a room or a pair of counts, runs frames to let time pass, then reads
 * labels, buttons and sliders by object path or through the view's fields. Server traffic is
 * inspected as recorded sends and completed by an explicit answer, so a screen can be checked both
 * before and after its reply. Player data lives outside the test class, so values that matter are
 * set first or read as a baseline.
 */
#include "pool/VisitFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/scenes/SceneController.h"
#include "match/LoadMatchUIView.h"
#include "match/PZLSettlementUIView.h"
#include "match/PlayerInfoContentMatch.h"

#include <string>
#include <utility>
#include <vector>

namespace {

/// The versus screen and the result view on the real Game scene, with the server answering when
/// the test says so.
class EntryAndResult : public VisitFixture {
 protected:
  void SetUp() override {
    // The base set-up goes first. The name is held by two objects, and ShowResult passes the
    // message one, so setting both makes "Lena" hold whichever a view reads.
    VisitFixture::SetUp();
    GameDataManager::GetPlayerData()->name = "Lena";
    GameDataManager::GetPlayerMessage()->name = "Lena";
  }

  static UIManager& UI() { return *UIManager::GetInstance(); }
  // Runs 60 frames per second of game time. Adding 0.5 before the cast rounds to the nearest
  // frame, so a product just under a whole number does not lose one: 1.5 gives 90.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  std::string SceneNow() { return runtime_->ActiveScene().Name(); }

  // Null when the path does not exist or its object has no such component. Callers that use the
  // result directly rely on the path being right.
  template <class T>
  static T* At(UIView* view, const std::string& path) {
    Engine::Transform* found = view->GetGameObject()->GetTransform().Find(path);
    return found ? found->GetGameObject().GetComponent<T>() : nullptr;
  }
  // A missing label yields a string naming its path, so the comparison fails with a readable
  // message instead of dereferencing null.
  static std::string TextAt(UIView* view, const std::string& path) {
    auto* text = At<Engine::Text>(view, path);
    return text ? text->text : "<no text at " + path + ">";
  }

  /// The result view shown for `n` balls against a best of `m`, its task reports recorded.
  PZLSettlementUIView* ShowResult(int32_t n, int32_t m) {
    auto* view = UI().FindUIView<PZLSettlementUIView>();
    // Set before Display, because the reports are expected as soon as Display returns. The hook
    // captures this fixture, so it must not be called after the test has ended.
    view->TaskTrigger = [this](int32_t condition, std::any value) {
      const int32_t* count = std::any_cast<int32_t>(&value);
      reports.emplace_back(condition, count ? *count : -1);
    };
    auto other = MatchManager::CreateAiPlayerMessage();
    return UI().Display<PZLSettlementUIView>(
        std::make_shared<PZLSettlementContent>(GameDataManager::GetPlayerMessage(), other, n, m));
  }

  // Pairs of condition and count in order of arrival, with -1 where the reported value holds no
  // int32_t. ShowResult appends without clearing.
  std::vector<std::pair<int32_t, int32_t>> reports;
};

TEST(FormatN0, GroupsThousandsWithCommas) {
  // 999 and 1,000 sit on either side of the first comma, and -2,048 shows that the sign is not
  // counted as a digit of a group.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1024, "1,024"}, {1234567, "1,234,567"}, {-2048, "-2,048"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatN0(value), text) << value;
}

TEST(ComparisonBar, ShareOfTheBarAndOfItsLabels) {
  struct Case {
    int32_t n, m;
    float value, leftLabel;
  };
  const Case cases[] = {
      {0, 0, 0.5f, 0.5f},     // nothing on either side: an even bar
      {3, 1, 0.75f, 0.75f},   // weight 3 against 1
      {1, 3, 0.25f, 0.25f},   // weight 1/3 against 1
      {0, 4, 0.0f, 0.5f},     // a zero count: even labels
      {5, 0, 1.0f, 0.5f},
      {10, 1, 10.0f / 11.0f, 0.75f},  // the small side's label stays readable
  };
  // Where the counts are not both zero, the expected value is n / (n + m): 3 against 1 gives 3/4,
  // and 10 against 1 gives 10/11, while that row's label share stops at 0.75.
  for (const Case& c : cases) {
    const ComparisonBar bar = ComparisonBar::For(c.n, c.m);
    EXPECT_FLOAT_EQ(bar.value, c.value) << c.n << "/" << c.m;
    EXPECT_FLOAT_EQ(bar.leftLabelShare, c.leftLabel) << c.n << "/" << c.m;
  }
}

// One row of the payout table. The strings are the texts on screen, commas included, and the
// integers are what the player data must hold afterwards.
struct PayoutCase {
  int32_t pocketed;
  const char* score;
  const char* coins;
  const char* exp;
  int32_t coinGain;
  int32_t level;
  int32_t expAfter;
  int32_t bestAfter;
};

class Payout : public EntryAndResult, public ::testing::WithParamInterface<PayoutCase> {};

// The score is 2 to the power of the balls: 0 gives 1 and 10 gives 1,024. Experience is twice the
// score, and coins are half of it, though a score of 1 still pays 1. From level 1 with no
// experience, 2,048 points reach level 5 with 148 left, so the four levels use up 1,900.
TEST_P(Payout, TheScoreDoublesWithEveryBallAndIsPaidOnceShown) {
  const PayoutCase& c = GetParam();
  auto player = GameDataManager::GetPlayerData();
  player->level = 1;
  player->exp = 0;
  player->pocketBallCount = 40;
  player->totalMatchCount = 12;
  player->continuousPocketBallCount = 5;
  GameDataManager::SavePlayerData();
  // The wallet is not reset here, so the gain is measured from whatever it holds now.
  const int32_t coins = GameDataManager::GetPlayerCoin();

  PZLSettlementUIView* view = ShowResult(c.pocketed, 2);
  // No frame has run since Display, so these checks show that the data is paid at once and does
  // not wait for the counting labels.
  EXPECT_EQ(GameDataManager::GetPlayerCoin(), coins + c.coinGain);
  EXPECT_EQ(player->level, c.level);
  EXPECT_EQ(player->exp, c.expAfter);
  EXPECT_EQ(player->pocketBallCount, 40 + c.pocketed);
  EXPECT_EQ(player->totalMatchCount, 13) << "a game with no ball still counts";
  EXPECT_EQ(player->continuousPocketBallCount, c.bestAfter) << "raised only when beaten";
  EXPECT_EQ(TextAt(view, "BG/Root/msa/coin/num"), "0") << "the numbers count up";

  Seconds(2.0);
  EXPECT_EQ(TextAt(view, "BG/Root/msa/score/num"), c.score);
  EXPECT_EQ(TextAt(view, "BG/Root/msa/coin/num"), c.coins);
  EXPECT_EQ(TextAt(view, "BG/Root/msa/exp/num"), c.exp);
  EXPECT_EQ(TextAt(view, "BG/Root/wallet/coin/num"), FormatN0(coins + c.coinGain));
  EXPECT_EQ(TextAt(view, "BG/Root/userMsa/avatar0/name"), "Lena");
  EXPECT_EQ(TextAt(view, "BG/Root/userMsa/avatar1/name"), "Ardo Penn") << "the computer under the default face";
  EXPECT_EQ(TextAt(view, "BG/Root/userMsa/avatar1/titlePhoto/star/Text"), "6");
  EXPECT_EQ(TextAt(view, "BG/Root/Slider/b/0"), std::to_string(c.pocketed));
  EXPECT_EQ(TextAt(view, "BG/Root/Slider/b/1"), "2");
  EXPECT_FLOAT_EQ(At<Engine::Slider>(view, "BG/Root/Slider")->Value(), ComparisonBar::For(c.pocketed, 2).value);
}

// The generator names the cases 0Balls and 10Balls. Test names must be unique within a suite, so
// two rows with the same ball count would clash.
INSTANTIATE_TEST_SUITE_P(Result, Payout,
                         ::testing::Values(PayoutCase{0, "1", "1", "2", 1, 1, 2, 5},
                                           PayoutCase{10, "1,024", "512", "2,048", 512, 5, 148, 10}),
                         [](const auto& info) { return std::to_string(info.param.pocketed) + "Balls"; });

TEST_F(EntryAndResult, TheTasksHearOfTheGameAndOfAnMvpOnlyWhenStrictlyHigher) {
  struct Case {
    int32_t n, m;
    bool mvp;
  };
  for (const Case c : {Case{4, 3, true}, Case{3, 3, false}, Case{0, 0, false}, Case{2, 5, false}}) {
    // The fixture lives through all four rows, so the previous row's reports have to go first.
    reports.clear();
    ShowResult(c.n, c.m);
    std::vector<std::pair<int32_t, int32_t>> expected = {{PZLSettlementUIView::PocketNum, c.n},
                                                         {PZLSettlementUIView::GameNum, -1},
                                                         {PZLSettlementUIView::ContinuousPocket, c.n}};
    if (c.mvp) expected.emplace_back(PZLSettlementUIView::Mvp, -1);
    // Compares order as well as content: the three reports made for every game come first, and the
    // MVP report follows when n is above m. A draw such as 3 against 3 adds none.
    EXPECT_EQ(reports, expected) << c.n << " against " << c.m;
  }
}

TEST_F(EntryAndResult, ContinueUploadsTheRoomAndTheHallComesOnlyWithTheAnswer) {
  auto room = VisitedRoom(3);  // best visit so far: 3 balls
  EnterVisitedRoom(room, StoredRack({{1, {1.0f, -2.0f}}}, {0.0f, 6.0f}));
  // Sets the local player's count directly, so no shot has to be played to beat the room's best of
  // 3.
  GetController()._singleGameDataModel->PlayerDatas[kLocal].GoalBallCount = 4;
  GetController().GameOver(-1);
  EXPECT_EQ(UI().FindDisplayUIView<PZLSettlementUIView>(), nullptr) << "the table stays in view a moment";
  // The extra 0.05 seconds is three frames, which carries the clock past the delay rather than
  // right up to it.
  Seconds(MatchManager::RESULT_DELAY_SECONDS + 0.05);

  auto* view = UI().FindDisplayUIView<PZLSettlementUIView>();
  ASSERT_NE(view, nullptr) << "the game over shows the result";
  EXPECT_EQ(view->Content()->pocketNum1, 4);
  // The content has to take the old best of 3 before the room's own count is raised to 4; in the
  // other order the player would be compared with the new record.
  EXPECT_EQ(view->Content()->pocketNum2, 3) << "the room's best from before this game";
  EXPECT_EQ(view->Content()->msa2->id, kLastVisitor);
  EXPECT_EQ(room->mvpBallCount, 4);

  auto* next = At<Engine::Button>(view, "BG/continue");
  next->onClick.Invoke();
  EXPECT_FALSE(next->interactable) << "one press";
  ASSERT_EQ(Server().Count(EProtocol::UpRoom), 1u);
  // Compares pointers, so the upload must carry this very room object. The cast throws if the
  // argument was stored under another type.
  EXPECT_EQ(std::any_cast<std::shared_ptr<RoomModel>>(Server().LastArgs(EProtocol::UpRoom).at(0)), room);
  Seconds(1.0);
  EXPECT_EQ(SceneNow(), "Game") << "the room is not stored yet";

  Server().Answer(EProtocol::UpRoom, {});
  // The empty answer is enough to leave, and the scene change gets two frames to take effect.
  Frames(2);
  EXPECT_EQ(SceneNow(), "Hall");
}

TEST_F(EntryAndResult, ThePanelGoesAsideAndComesBack) {
  PZLSettlementUIView* view = ShowResult(1, 1);
  auto* panel = At<Engine::RectTransform>(view, "BG");
  At<Engine::Button>(view, "BG/scaleBtn")->onClick.Invoke();
  Seconds(0.5);
  EXPECT_TRUE(view->_scalePanel);
  EXPECT_LT(panel->AnchoredPosition().y, -400.0f);
  At<Engine::Button>(view, "BG/Root/backBtn")->onClick.Invoke();
  Seconds(0.5);
  EXPECT_FALSE(view->_scalePanel);
  EXPECT_NEAR(panel->AnchoredPosition().y, 0.0f, 1e-3f);

  // Left aside at the end of one visit, it is back in place for the next.
  At<Engine::Button>(view, "BG/scaleBtn")->onClick.Invoke();
  Seconds(0.5);
  // The checks below still use the pointer from the first showing, so they rely on the next
  // Display reusing the same view object.
  UI().Disable<PZLSettlementUIView>();
  ShowResult(0, 0);
  Seconds(0.5);
  EXPECT_FALSE(view->_scalePanel);
  EXPECT_NEAR(panel->AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(EntryAndResult, TheVersusScreenShowsTheDefaultOpponentThenLoadsTheGameWithTheRoom) {
  // The fixture starts on the Game scene, so without this move the later check for "Game" would
  // hold before anything had loaded.
  runtime_->LoadSceneNow("Hall");
  auto room = RoomModel::CreateOriginalModel(5);  // nobody has beaten it yet
  auto* view = UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(room));
  EXPECT_EQ(Server().Count(EProtocol::GetPlayer), 0u);
  EXPECT_EQ(view->rightUser->username->text, "Ardo Penn");
  EXPECT_EQ(view->rightUser->level->text, "6");
  EXPECT_EQ(view->leftuser->username->text, "Lena");
  EXPECT_EQ(view->roomTitle->text, "Room 000,005") << "the hall's form of the number";

  Seconds(1.5);
  EXPECT_EQ(SceneNow(), "Hall") << "the show is still on";
  EXPECT_TRUE(view->GetGameObject()->ActiveSelf());
  // Brings the total to 2.5 seconds, so the change of scene must fall between 1.5 and 2.5.
  Seconds(1.0);
  EXPECT_EQ(SceneNow(), "Game");
  EXPECT_FALSE(view->GetGameObject()->ActiveSelf());
  // The pointer form of the cast gives null for a missing or different type, which the assertion
  // catches before the dereference.
  const auto* message = std::any_cast<std::shared_ptr<RoomModel>>(&SceneController::Message);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(*message, room);
}

TEST_F(EntryAndResult, TheVersusScreenAsksForTheRoomsBestPlayer) {
  auto room = VisitedRoom(6);  // best: kLastVisitor
  auto* view = UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(room));
  ASSERT_EQ(Server().Count(EProtocol::GetPlayer), 1u);
  EXPECT_EQ(std::any_cast<int32_t>(Server().LastArgs(EProtocol::GetPlayer).at(0)), kLastVisitor);
  EXPECT_EQ(view->rightUser->username->text, "") << "nobody until the answer";
  AnswerLastVisitor();
  EXPECT_EQ(view->rightUser->username->text, "Mira");
  EXPECT_EQ(view->rightUser->level->text, "4");

  // An answer without a record: the default opponent stands in.
  UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(VisitedRoom(7)));
  Server().Answer(EProtocol::GetPlayer, std::vector<std::shared_ptr<PlayerDataModel>>{});
  EXPECT_EQ(view->rightUser->username->text, "Ardo Penn");

  // An answer for an earlier showing changes nothing.
  UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(VisitedRoom(8)));
  auto noMvp = RoomModel::CreateOriginalModel(9);
  noMvp->mvpPlayerID = -1;
  UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(noMvp));
  // The count runs over the whole test: rooms 6, 7 and 8 asked once each, and the room with player
  // -1 added nothing.
  EXPECT_EQ(Server().Count(EProtocol::GetPlayer), 3u) << "no MVP, nobody to ask for";
  // The request for room 8 is still open although another room is now on show. Had its answer been
  // applied, the name would read "Mira".
  AnswerLastVisitor();
  EXPECT_EQ(view->rightUser->username->text, "Ardo Penn");
}

TEST_F(EntryAndResult, TheVersusScreenNamesABestVisitOnlyWhenThereIsOneAndSaysWhenItIsTheComputer) {
  struct Case {
    const char* what;
    std::shared_ptr<RoomModel> room;
    const char* caption;
    const char* subtitle;
    const char* name;  // before any answer
    bool level;        // the level pill shows
  };
  auto visitedNoBest = VisitedRoom(0);
  visitedNoBest->mvpPlayerID = 0;
  const Case cases[] = {
      {"fresh: the computer breaks", RoomModel::CreateOriginalModel(5), "COMPUTER",
       "A fresh rack: the computer breaks, then pot all you can", "Ardo Penn", true},
      {"visited, nobody potted yet", visitedNoBest, "ROOM'S BEST", "No best visit yet: pot one ball to set it",
       "No best visit yet", false},
      {"a best visit of 6", VisitedRoom(6), "ROOM'S BEST", "Pot more balls than the room's best visit", "", false},
  };
  for (const Case& c : cases) {
    auto* view = UI().Display<LoadMatchUIView>(std::make_shared<LoadContent>(c.room));
    EXPECT_EQ(view->rightUser->caption->text, c.caption) << c.what;
    EXPECT_EQ(view->subtitle->text, c.subtitle) << c.what;
    EXPECT_EQ(view->rightUser->username->text, c.name) << c.what;
    // The pill is the parent of the level text, so it is the parent's active flag that tells
    // whether it shows.
    EXPECT_EQ(view->rightUser->level->GetTransform().Parent()->GetGameObject().ActiveSelf(), c.level) << c.what;
    EXPECT_TRUE(view->rightUser->headImage->GetTexture()) << c.what << ": a portrait, never a blank disc";
    // Counts all sends so far, not just this row's. A row placed after one that asks would enter
    // this branch without having asked, so the asking row stays last.
    if (Server().Count(EProtocol::GetPlayer) > 0) {
      AnswerLastVisitor();
      EXPECT_EQ(view->rightUser->username->text, "Mira") << c.what;
      EXPECT_TRUE(view->rightUser->level->GetTransform().Parent()->GetGameObject().ActiveSelf()) << c.what;
    }
    UI().Disable<LoadMatchUIView>();
  }
}

}  // namespace
