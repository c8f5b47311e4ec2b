/*
 * Drives the in-game HUD, the foul tip, the pause menu and the way out of a room, and checks what
 * the player would see and what the server is sent. The fixture registers the components, binds
 * the services and seats the local player against the computer. A test then displays a view
 * through UIManager, steps frames so it can open, and acts on it by raising a bus event, clicking
 * a button or calling the match manager. The match manager, the bound fake server and the input
 * flag outlive a single test, so SetUp and TearDown put them back.
 */
#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/events/EventDistribute.h"
#include "framework/util/Strings.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "match/BallsManager.h"
#include "match/FakeServerOperation.h"
#include "match/FoulContentView.h"
#include "match/GameMainUIViewNew.h"
#include "match/MatchComponents.h"
#include "match/MatchManager.h"
#include "match/SuspendUI.h"
#include "pool/BasePlayer.h"
#include "pool/PoolComponents.h"
#include "wire/RoomModel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Foul = BallPoolCore::CoreBallPoolManager::FoulType;
using Reg::AppEventType;
using Reg::EventDistribute;

class InGameViews : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    BallPoolCore::Pool::RegisterPoolComponents();
    RegisterViewComponents();
    RegisterMatchComponents();
    PrefsWrapper::BindService();
    BallsManager::BindService();
    MatchManager::GetInstance()->SetPlayersVersusComputer();
    // The bound fake server is shared between tests. Requests left from an earlier one would spoil
    // the exact upload counts checked below.
    FakeServerOperation::Bound().sent.clear();
  }
  void TearDown() override {
    MatchManager::GetInstance()->Dispos();
    // This flag is static and opening the pause menu clears it. Setting it here keeps a test that
    // stops halfway from leaving the table without input for the next one.
    BallPoolCore::Pool::BasePlayer::EnableInput = true;
  }

  // Each step is a fixed 1/60 s, so frame counts convert directly to seconds: 60 frames are one
  // second however fast the machine runs.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_.Frame(1.0 / 60.0);
  }
  // The path must exist and its object must carry a Text, because both lookups are dereferenced
  // unchecked.
  static Engine::Text& TextAt(Engine::GameObject& root, const char* path) {
    return *root.GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Text>();
  }

  // Declared before the runtime that is built on its path. Members are destroyed in reverse order,
  // so the directory outlives the runtime.
  TestSupport::TempDir dir_;
  Engine::Runtime runtime_{Engine::RuntimeOptions{dir_.Path()}};
};

TEST_F(InGameViews, TheFoulTipNamesEveryFoulOfTheShotAndNothingForACleanOne) {
  auto* view = UIManager::GetInstance()->Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  Frames(2);
  auto* tip = view->GetGameObject()->GetComponentsInChildren<FoulContentView>(true).front();
  const std::string wrongBall = Vorel::Strings::Get(tip->HitErrorContent);
  const std::string cueBallIn = Vorel::Strings::Get(tip->WhiteEnterContent);
  const std::string noCushion = Vorel::Strings::Get(tip->HitBoardContent);
  EXPECT_EQ(cueBallIn, "Foul: the cue ball went in");
  struct Case {
    int foul;
    std::string text;
  };
  // Bit 2 gives the wrong-ball line, 4 the cue-ball line and 8 the cushion line, while bits 1 and
  // 32 add no text. Several lines are joined by a newline in rising bit order, with none after the
  // last.
  const Case cases[] = {
      {1, ""},
      {1 | 2, wrongBall},
      {1 | 4, cueBallIn},
      {1 | 8, noCushion},
      {1 | 4 | 8, cueBallIn + "\n" + noCushion},  // 13: the cue ball in on a shot that reached no cushion
      {1 | 2 | 4 | 8, wrongBall + "\n" + cueBallIn + "\n" + noCushion},
      {1 | 32, ""},  // ball in hand from a prop is no foul
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foul);
    EXPECT_EQ(tip->TextFor(static_cast<Foul>(c.foul)), c.text);
  }
  // Raised on the bus, the text lands in the tip.
  EventDistribute::DisposeEvent(AppEventType::GAME_FOUL_TIPS_SHOW, static_cast<Foul>(13));
  EXPECT_EQ(tip->content->text, cueBallIn + "\n" + noCushion);
}

TEST_F(InGameViews, ASecondFoulWhileTheTipShowsKeepsItUpForItsOwnTime) {
  auto* view = UIManager::GetInstance()->Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  Frames(2);
  auto* tip = view->GetGameObject()->GetComponentsInChildren<FoulContentView>(true).front();
  auto* group = tip->GetComponent<Engine::CanvasGroup>();
  EventDistribute::DisposeEvent(AppEventType::GAME_FOUL_TIPS_SHOW, static_cast<Foul>(1 | 2));
  Frames(60);  // 1 s: shown, shaken, waiting
  EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
  EventDistribute::DisposeEvent(AppEventType::GAME_FOUL_TIPS_SHOW, static_cast<Foul>(1 | 8));
  // 60 + 78 = 138 frames since the first foul, but only 1.3 s since the second, whose own hold
  // must still be running.
  Frames(78);  // 2.3 s after the first: the first tip alone would be fading out by now
  EXPECT_NEAR(group->alpha, 1.0f, 1e-3f);
  EXPECT_EQ(tip->content->text, Vorel::Strings::Get(tip->HitBoardContent));
  // Now 168 frames, or 2.8 s, have passed since the second foul.
  Frames(90);  // past the second one's hold and fade
  EXPECT_NEAR(group->alpha, 0.0f, 1e-3f);
}

TEST_F(InGameViews, TheCountersShowCoinsAndCashAsTheyWereWhenTheViewOpened) {
  // The call takes a difference, not a new balance, so subtracting the current coins lands on 1234
  // whatever the player started with.
  GameDataManager::ChangePlayerCoin(1234 - GameDataManager::GetPlayerCoin());
  auto* view = UIManager::GetInstance()->Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  Frames(2);
  Engine::GameObject& root = *view->GetGameObject();
  EXPECT_EQ(TextAt(root, "BG/TopUserView/Coin/coinText").text, "1234");
  EXPECT_EQ(TextAt(root, "BG/TopUserView/Dimon/coinText").text, std::to_string(GameDataManager::GetPlayerCash()));
  // The balance is now 1334, yet the label must still read 1234 after two more frames.
  GameDataManager::ChangePlayerCoin(100);
  Frames(2);
  EXPECT_EQ(TextAt(root, "BG/TopUserView/Coin/coinText").text, "1234");
}

TEST_F(InGameViews, LeavingTwiceUploadsTheRoomOnceAndBothWaitForTheAnswer) {
  MatchManager& match = *MatchManager::GetInstance();
  match.room = RoomModel::CreateOriginalModel(3);
  // A match already marked as left uploads nothing, as the end of this test shows, so the flag has
  // to be down before the first exit.
  match.dispose = false;
  auto* menu = UIManager::GetInstance()->Display<SuspendUI>(std::make_shared<SuspendUIContent>());
  Frames(30);
  menu->AddExitGameListener();
  EXPECT_FALSE(menu->ExitBtn->interactable) << "one exit only";
  int left = 0;
  // This second exit joins the upload already under way: its callback waits for the same answer
  // and the request count stays at one.
  match.ExitGame([&left] { ++left; });  // the in-game view going away meanwhile
  FakeServerOperation& server = FakeServerOperation::Bound();
  EXPECT_EQ(server.Count(EProtocol::UpRoom), 1u);
  EXPECT_EQ(left, 0) << "nothing leaves before the room is stored";
  server.Answer(EProtocol::UpRoom, {});
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(match.dispose);
  match.ExitGame({});
  EXPECT_EQ(server.Count(EProtocol::UpRoom), 1u) << "a left visit uploads nothing more";
}

TEST_F(InGameViews, ThePauseMenuStopsTheTableAndContinueGivesItBack) {
  auto* view = UIManager::GetInstance()->Display<GameMainUIViewNew>(std::make_shared<GameMainUINewContent>());
  Frames(20);
  auto* pause = view->GetGameObject()->GetTransform().Find("BG/Pause")->GetGameObject().GetComponent<Engine::Button>();
  pause->onClick.Invoke();
  EXPECT_FALSE(BallPoolCore::Pool::BasePlayer::EnableInput);
  auto* menu = UIManager::GetInstance()->FindDisplayUIView<SuspendUI>();
  ASSERT_NE(menu, nullptr);
  Frames(30);
  EXPECT_NEAR(menu->panelBody->GetTransform().LocalScale().x, 1.0f, 1e-3f);
  menu->continueBtn->onClick.Invoke();
  EXPECT_TRUE(BallPoolCore::Pool::BasePlayer::EnableInput);
  // Continue gives input back at once, but the menu is expected to be gone only after these
  // frames.
  Frames(30);
  EXPECT_EQ(UIManager::GetInstance()->FindDisplayUIView<SuspendUI>(), nullptr);
}

}  // namespace
