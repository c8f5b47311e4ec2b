/*
 * Plays a quick match from the choice of a stake card to the payout and the rematch, and checks
 * coins, experience, the computer's level and the screens shown. The chosen card is held by the
 * match manager; its stake is taken on entry and its level sets the computer's skill when the game
 * starts. When a game ends, its result sheet travels to the Settlement scene as SceneController's
 * message, and the settlement view pays from such a sheet. Tests share the stored player data, so
 * each one that counts coins sets the balance first. The last tests cover the card list, the coin
 * animation and the scaling of cards by position.
 */
#include "pool/VisitFixture.h"

#include "data/ModelTable.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/scenes/SceneController.h"
#include "match/LoadingMatchView.h"
#include "match/SelectEightGameType.h"
#include "match/SettlementView.h"
#include "pool/AIPlayer.h"
#include "screens/ScreenComponents.h"
#include "screens/hall/HallUIView.h"
#include "screens/shop/ShopUIView.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// A quick match on the real Game scene: the cards, the base-rules game against the computer
/// and the result that pays the local player.
class QuickMatch : public VisitFixture {
 protected:
  static UIManager& UI() { return *UIManager::GetInstance(); }
  static int32_t Coins() { return GameDataManager::GetPlayerCoin(); }
  /// Whether view V is shown (asking for one never made would make it).
  template <class V>
  static bool Shown() {
    return UI().IsKnown<V>() && UI().FindDisplayUIView<V>() != nullptr;
  }
  // Writes the balance directly and saves it, so a test starts from an exact figure instead of
  // adding to what an earlier step left.
  static void SetCoins(int32_t coins) {
    GameDataManager::GetPlayerData()->coin = coins;
    GameDataManager::SavePlayerData();
  }
  // Builds a finished game between the computer (id 0) and the local player. The first number of
  // each entry is the count of own balls potted, which the result shows and the experience is
  // worked out from; WinID alone decides who is paid.
  static std::shared_ptr<SingleGameDataModel> Sheet(int32_t winner, int32_t localGoals) {
    auto sheet = std::make_shared<SingleGameDataModel>();
    sheet->PlayerDatas[0] = {3, 1};  // the computer
    sheet->PlayerDatas[kLocal] = {localGoals, 2};
    sheet->WinID = winner;
    return sheet;
  }
  // Gives null both for a path that is not there and for an object without a T, so callers that
  // dereference the result rely on the template having both.
  template <class T>
  static T* At(UIView* view, const std::string& path) {
    Engine::Transform* found = view->GetGameObject()->GetTransform().Find(path);
    return found ? found->GetGameObject().GetComponent<T>() : nullptr;
  }
};

TEST_F(QuickMatch, TheResultPaysTheLocalPlayerOnceWhenHeWinsAndNothingWhenHeLoses) {
  // With a stake of 100 the winner's panel shows +200, the stakes of both players, and the loser's
  // shows +0. The stake was taken on entry, so losing costs nothing more here.
  Match()._EightBallCardModel = std::make_shared<EightBallCardModel>(100, 1);
  struct Case {
    int32_t winner;
    int32_t coins, exp;
    const char* localCoin;
    const char* otherCoin;
  };
  // The computer is id 0 here: a win of id 0 is his, never the local player's.
  const Case cases[] = {{kLocal, 200, 7 + 2, "+200", "+0"}, {0, 0, 0, "+0", "+200"}};
  for (const Case& c : cases) {
    SetCoins(1000);
    // Coins are reset for each case but experience runs on, so it is read again before each payout
    // and only the gain is compared: 7 own balls + 2 = 9 for a win, 0 for a loss.
    const int32_t exp = GameDataManager::GetExp();
    const auto sheet = Sheet(c.winner, 7);
    const CardGamePayout payout = CardGamePayout::For(*sheet, kLocal, 100);
    EXPECT_EQ(payout.localWins, c.winner == kLocal);
    EXPECT_EQ(payout.otherID, 0);
    EXPECT_EQ(payout.coins, c.coins);
    EXPECT_EQ(payout.exp, c.exp);

    auto* view = UI().Display<SettlementView>(std::make_shared<SettlementContent>(sheet));
    // Gives the view a second and a half before the balance and the labels are read.
    Frames(90);
    EXPECT_EQ(Coins(), 1000 + c.coins) << "winner " << c.winner;
    EXPECT_EQ(GameDataManager::GetExp(), exp + c.exp) << "own balls + 2, through AddExp";
    EXPECT_EQ(At<Engine::Text>(view, "Root/User1/Gain/num")->text, c.localCoin) << "the local player's panel, by id";
    EXPECT_EQ(At<Engine::Text>(view, "Root/User2/Gain/num")->text, c.otherCoin);
    EXPECT_EQ(At<Engine::Text>(view, "Root/User1/goal")->text, "Own balls potted: 7");

    // The same game shown again pays nothing more.
    UI().Display<SettlementView>(std::make_shared<SettlementContent>(sheet));
    // It is the same sheet object as before, so a second payment would show as 1400 coins instead
    // of 1200 in the winning case.
    Frames(10);
    EXPECT_EQ(Coins(), 1000 + c.coins) << "paid once";
  }
}

TEST_F(QuickMatch, RematchTakesTheStakeAgainOnTheWayToTheMatchingScreen) {
  Match()._EightBallCardModel = std::make_shared<EightBallCardModel>(100, 1);
  // 150 coins cover the stake of 100 exactly once, which leaves 50. A stake taken twice, or not at
  // all, would give another figure.
  SetCoins(150);
  auto* view = UI().Display<SettlementView>(std::make_shared<SettlementContent>(Sheet(0, 2)));
  Frames(30);
  view->LoadToMatch();
  Frames(60);
  EXPECT_EQ(Coins(), 50);
  EXPECT_TRUE(view->isHome) << "the hall opens the matching screen";
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Hall");
  // The pointer form of any_cast gives null when the message holds another type, so the test stops
  // here instead of throwing on the next line.
  ASSERT_NE(std::any_cast<bool>(&SceneController::Message), nullptr);
  EXPECT_TRUE(std::any_cast<bool>(SceneController::Message));
}

TEST_F(QuickMatch, ChoosingACardTakesTheStakeOrSaysTheCoinsAreShort) {
  SetCoins(150);
  const auto card = std::make_shared<EightBallCardModel>(100, 1);
  EXPECT_TRUE(ChooseEntryCard(card));
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(Match()._EightBallCardModel, card);
  EXPECT_NE(UI().FindDisplayUIView<LoadingMatchView>(), nullptr);
  // Closes the loading view the successful choice opened, so the refusal that follows starts
  // without it.
  UI().Disable<LoadingMatchView>();

  EXPECT_FALSE(ChooseEntryCard(card)) << "50 coins do not pay a stake of 100";
  EXPECT_EQ(Coins(), 50) << "nothing taken";
  auto* popUp = UI().FindDisplayUIView<PopUpsOKNO>();
  ASSERT_NE(popUp, nullptr);
  // The text names the shortfall, not the stake: 100 needed - 50 held = 50 more.
  EXPECT_EQ(popUp->_prompt_Text->text, "You need 50 more coins for this table. Win some in the hall's rooms?");
  Frames(30);
  popUp->Active_NO();
  Frames(30);
  EXPECT_EQ(UI().FindDisplayUIView<PopUpsOKNO>(), nullptr) << "its buttons close it";
  EXPECT_FALSE(Shown<HallUIView>()) << "the other button stays with the cards";

  // OK leads where coins are won: the hall's rooms (the shop only sells props for coins).
  RegisterScreenComponents();  // the hall
  // The card selection is put on screen first so that pressing OK has something to close. The
  // checks below then show that it goes away and the hall takes its place.
  UI().Display<ChoiseModel>(std::make_shared<SelectTypeContent>());
  Frames(30);
  EXPECT_FALSE(ChooseEntryCard(card));
  UI().FindDisplayUIView<PopUpsOKNO>()->Active_OK();
  Frames(30);
  EXPECT_FALSE(Shown<PopUpsOKNO>());
  EXPECT_FALSE(Shown<ChoiseModel>());
  EXPECT_FALSE(Shown<SelectEightGameType>());
  EXPECT_TRUE(Shown<HallUIView>());
  EXPECT_FALSE(Shown<ShopUIView>());
  EXPECT_EQ(Coins(), 50);
}

TEST_F(QuickMatch, TheTableChosenSetsTheComputersLevelAndARoomVisitKeepsTheDefault) {
  // Reads the level from the player actually seated under id 0. If that player is not an AIPlayer
  // the result is -1, which matches none of the expected levels.
  const auto computerLevel = [] {
    auto* computer = dynamic_cast<BallPoolCore::Pool::AIPlayer*>(GetPuzzle().PlayerByID(0));
    return computer ? computer->skill.level : -1;
  };
  // Higher stakes, a stronger computer: the shipped tables from the lowest stake up.
  const int expected[] = {1, 2, 3, 3, 4, 4};
  const auto& cards = GameModelManager::CardsModels();
  // The sizes must agree before the loop, since the card index is also used to read the expected
  // levels.
  ASSERT_EQ(cards.size(), std::size(expected));
  for (size_t i = 0; i < cards.size(); ++i) {
    Match()._EightBallCardModel = cards[i];
    ASSERT_TRUE(Match().StartCardGame());
    // The computer's level is read only after a frame has run on the newly started game.
    Frames(1);
    EXPECT_EQ(computerLevel(), expected[i]) << "stake " << cards[i]->NeedCoin;
  }
  // A table with a level outside 1..4 plays at the nearest; one without plays at the default.
  for (const auto& [level, plays] : {std::pair{9, 4}, std::pair{-3, 1}, std::pair{0, BallPoolCore::Pool::AIPlayer::DefaultLevel}}) {
    // The constructor is given only the stake and the required level; AILevel is set afterwards. 9
    // is brought down to 4 and -3 up to 1, while 0 counts as no level and gives the default
    // instead of the nearest bound.
    auto card = std::make_shared<EightBallCardModel>(100, 1);
    card->AILevel = level;
    Match()._EightBallCardModel = card;
    ASSERT_TRUE(Match().StartCardGame());
    Frames(1);
    EXPECT_EQ(computerLevel(), plays) << "AILevel " << level;
  }

  // The card stays the match manager's, but a room against the computer is not a quick match.
  Match()._EightBallCardModel = cards.front();
  // A card is still set at this point, so the default level checked below shows that entering a
  // room takes precedence over it.
  Match().Init(RoomModel::CreateOriginalModel(3));
  AnswerRack(nullptr);
  Frames(1);
  EXPECT_EQ(computerLevel(), BallPoolCore::Pool::AIPlayer::DefaultLevel);
}

TEST_F(QuickMatch, WithoutARoomTheLocalPlayerBreaksUnderTheBaseRulesAndTheResultFollows) {
  ASSERT_TRUE(Match().StartCardGame());
  Frames(1);
  auto& controller = GetPuzzle();
  EXPECT_TRUE(controller.BaseRules());
  EXPECT_EQ(controller.NowPlayerID, kLocal) << "the local player breaks";
  EXPECT_EQ(controller.Last_Foul_Type, BallPoolCore::CoreBallPoolManager::FoulType::WallNotEnough) << "with ball in hand";
  // The turn is handed over directly, without a shot, to look at the change of player alone: id 0
  // is next and no pop-up opens.
  controller.ChangePlayer();
  EXPECT_EQ(controller.NowPlayerID, 0) << "his turn passes to the computer, no ticket asked";
  EXPECT_EQ(UI().FindDisplayUIView<PopUpsOKNO>(), nullptr);

  controller.GameOver(kLocal);
  // SETTLEMENT_DELAY is in seconds. Multiplying by 60 turns it into frames, and five more leave
  // room for the scene change.
  Frames(static_cast<int>(MatchManager::SETTLEMENT_DELAY * 60.0f) + 5);
  EXPECT_EQ(runtime_->ActiveScene().Name(), "Settlement");
  // The sheet crosses the scene change as an untyped message. A null here means that nothing was
  // sent or that it was of another type.
  const auto* sheet = std::any_cast<std::shared_ptr<SingleGameDataModel>>(&SceneController::Message);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ((*sheet)->WinID, kLocal);
}

TEST_F(QuickMatch, CardsBelowTheirLevelAreLockedAndABadTableOffersNone) {
  TestSupport::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "Data");
  // The resource root is global, so it is kept here and put back once the tables in the temporary
  // directory have been read.
  const auto saved = Engine::Resources::Root();
  Engine::Resources::SetRoot(dir.Path());
  // Three rows for three outcomes: the first has a level above the range and is kept, the second
  // has a negative stake and is dropped, the third needs level 9 and is kept but locked. The log
  // counts rows from 1, so the dropped one is row 2.
  std::ofstream(dir.Path() / "Data" / "Cards.json") << R"([{"NeedCoin": 10, "NeedLevel": 1, "AILevel": 9}, {"NeedCoin": -5, "NeedLevel": 1},
                                                          {"NeedCoin": 50, "NeedLevel": 9}])";
  // The array breaks off in the middle of a row, so this table cannot be parsed and must offer no
  // cards.
  std::ofstream(dir.Path() / "Data" / "Broken.json") << "[{\"NeedCoin\": 10,";
  ModelTable<EightBallCardModel> good("Data/Cards");
  ModelTable<EightBallCardModel> broken("Data/Broken");
  TestSupport::LogCapture log;
  // The written return type makes the lambda hand back a reference; without it the rows would be
  // returned by value.
  const auto cards = SelectEightGameType::LoadCards([&]() -> const auto& { return good.Rows(); });
  ASSERT_EQ(cards.size(), 2u) << "the negative stake is left out";
  EXPECT_TRUE(log.Contains("row 2"));
  EXPECT_TRUE(log.Contains("row 1 names computer level 9")) << "kept, and played at the nearest level";
  EXPECT_TRUE(SelectEightGameType::LoadCards([&]() -> const auto& { return broken.Rows(); }).empty());
  EXPECT_TRUE(log.Contains("card table not read"));
  Engine::Resources::SetRoot(saved);

  // On screen: the level-9 card is locked; choosing the open one works.
  SetCoins(100);
  // The view is fetched before it is displayed so that its source of cards can be replaced first.
  // The stored lambda refers to the local table, which must live as long as the view may ask for
  // rows.
  auto* carousel = UI().FindUIView<SelectEightGameType>();
  carousel->cardRows = [&]() -> const auto& { return good.Rows(); };
  UI().Display<SelectEightGameType>(std::make_shared<SelectTypeContent>());
  Frames(20);
  // The dropped row leaves no gap: index 0 is the card with stake 10 and index 1 the one that
  // needs level 9.
  ASSERT_EQ(carousel->_eightItems.size(), 2u);
  EnhanceItem* open = carousel->_eightItems[0].Get();
  EnhanceItem* locked = carousel->_eightItems[1].Get();
  EXPECT_TRUE(open->button->interactable);
  EXPECT_FALSE(locked->button->interactable);
  EXPECT_TRUE(locked->LockObj->ActiveSelf());
  // The handler is called directly, past the disabled button, so the lock has to hold inside
  // OnClick as well.
  locked->OnClick();
  EXPECT_EQ(Coins(), 100) << "a locked card takes nothing";
  open->OnClick();
  // The open card takes its stake of 10 from the 100 coins.
  EXPECT_EQ(Coins(), 90);
}

TEST_F(QuickMatch, CoinsWhoseCountDisagreesWithTheLandingPointsStillLand) {
  Engine::GameObject* root = UI().GetUIRoot();
  Engine::GameObject* layer = Engine::NewGameObject("Coins");
  layer->GetTransform().SetParent(&root->GetTransform(), false);
  layer->AddComponent<Engine::RectTransform>();
  layer->AddComponent<Engine::Canvas>();
  // Builds a 20 by 20 object anchored to the centre of its parent, so the given position is an
  // offset from that centre.
  const auto place = [](Engine::GameObject* parent, const std::string& name, glm::vec2 at) {
    Engine::GameObject* o = Engine::NewGameObject(name);
    o->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rect = o->AddComponent<Engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({20.0f, 20.0f});
    rect->SetAnchoredPosition(at);
    return o;
  };
  // The children p0 and p1 are the landing points. Their positions are relative to the target, 200
  // to either side and 100 up.
  Engine::GameObject* target = place(layer, "Target", {0.0f, 0.0f});
  place(target, "p0", {200.0f, 100.0f});
  place(target, "p1", {-200.0f, 100.0f});
  auto* coins = layer->AddComponent<CoinsAniView>();
  std::vector<Engine::GameObject*> made;
  // Three coins against two landing points make the mismatch under test.
  for (int i = 0; i < 3; ++i) {
    made.push_back(place(layer, "coin" + std::to_string(i), {0.0f, -200.0f}));
    coins->coins.emplace_back(made.back()->AddComponent<Engine::Image>());
  }
  coins->target = target;
  coins->Awake();  // the start positions, now that the coins are set
  Frames(1);
  TestSupport::LogCapture log;
  // False reports the mismatch, but the animation still runs, which the positions checked at the
  // end prove.
  EXPECT_FALSE(coins->Play(target->GetTransform()));
  EXPECT_TRUE(log.Contains("count is fault"));
  Frames(static_cast<int>(coins->Duration() * 60.0f) + 5);
  // Compares centres on screen because coins and landing points have different parents, so their
  // anchored positions cannot be compared directly.
  const auto centre = [](Engine::GameObject* o) { return o->GetComponent<Engine::RectTransform>()->ScreenRect().Center(); };
  const glm::vec2 p0 = centre(&target->GetTransform().Find("p0")->GetGameObject());
  const glm::vec2 p1 = centre(&target->GetTransform().Find("p1")->GetGameObject());
  EXPECT_NEAR(glm::distance(centre(made[0]), p0), 0.0f, 0.5f);
  EXPECT_NEAR(glm::distance(centre(made[1]), p1), 0.0f, 0.5f);
  EXPECT_NEAR(glm::distance(centre(made[2]), p1), 0.0f, 0.5f) << "the extra coin lands on the last point";
}

TEST(EnhanceItem, ScaledByItsPlaceLargestInTheMiddle) {
  // For a width of 1280 and a gain of 0.7 the scale rises from 1 at the edge to 1.7 at 640 and
  // falls again. Halfway, at 320, it is 1 + 0.7 * 0.5 = 1.35. At -100, outside the width, it does
  // not drop below 1: the distance past the edge counts upwards, 1 + 0.7 * 100 / 640, about 1.109.
  const struct {
    float x, scale;
  } cases[] = {{0.0f, 1.0f}, {320.0f, 1.35f}, {640.0f, 1.7f}, {960.0f, 1.35f}, {1280.0f, 1.0f}, {-100.0f, 1.0f + 0.7f * 100.0f / 640.0f}};
  for (const auto& c : cases) EXPECT_NEAR(EnhanceItem::ScaleAt(c.x, 1280.0f, 0.7f), c.scale, 1e-5f) << c.x;
}

}  // namespace
