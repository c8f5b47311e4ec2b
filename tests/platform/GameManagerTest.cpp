/*
 * Starts the game's first scene in a real runtime and follows it between the hall, the game and
 * the settlement, with a recording server in place of the real one. Start stores the player, then
 * builds the server operation, the GameManager and the AppManager, and Seconds and Press move the
 * game on frame by frame. Tests then look at which views are shown, which scene is loaded and what
 * was sent. Nothing is answered unless a test calls Answer, so a step that waits for the server
 * stays waiting until then.
 */
#include "platform/GameManager.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "framework/bind/Binder.h"
#include "framework/scenes/SceneController.h"
#include "framework/views/BGView.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "match/BallsManager.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "platform/AppManager.h"
#include "platform/GameComponents.h"
#include "pool/BasePlayer.h"
#include "pool/CoreBallPoolManager.h"
#include "screens/login/LoginViewUI.h"
#include "wire/RoomModel.h"
#include "support/RecordingServer.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include "match/GameMainUIViewNew.h"
#include "match/LoadingMatchView.h"
#include "screens/hall/HallUIView.h"
#include "match/SettlementView.h"
#include "pool/PZLBallPoolManager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

namespace {

using TestSupport::RecordingServer;

class Bootstrap : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents();
    Engine::InputSystem::Get();
  }

  // Helpers act on the current runtime: a test may make its own per case.

  /// The first scene as the game has it, with a recording server where the server operation
  /// goes; `playerId` is the stored player's id (-1: never logged in).
  void Start(int32_t playerId) {
    // The order matters: the preferences have to be bound before the player's record is used, and
    // the id must be saved before the GameManager exists, since the start decides by it whether
    // the login is shown.
    PrefsWrapper::BindService();
    GameDataManager::GetPlayerData()->id = playerId;
    GameDataManager::SavePlayerData();
    // Both pointers are replaced on each call and refer to components of the current runtime's
    // scene. A test that makes a runtime per case must call Start again before it uses them.
    server = Engine::NewGameObject("ServerOperation")->AddComponent<RecordingServer>();
    Engine::NewGameObject("GameManager")->AddComponent<GameManager>();
    app = Engine::NewGameObject("AppManager")->AddComponent<AppManager>();
    Seconds(0.1);
  }
  void Seconds(double seconds) {
    // Adding a half before the cut rounds to the nearest frame, so a product just below a whole
    // number does not lose one: 0.1 seconds are 6 frames and 0.5 seconds are 30.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Engine::Host().Frame(1.0 / 60.0);
  }
  void PressBack() { Press(Engine::Key::Escape); }
  void Press(Engine::Key key) {
    // Each half of the key press gets its own frame, so one call moves the game on by two frames.
    for (auto kind : {Engine::InputEvent::Kind::KeyDown, Engine::InputEvent::Kind::KeyUp}) {
      Engine::InputEvent e;
      e.kind = kind;
      e.key = key;
      Engine::InputSystem::Get().Queue(e);
      Engine::Host().Frame(1.0 / 60.0);
    }
  }
  /// Answers every send of `code` so far with `result`.
  void Answer(EProtocol code, const std::any& result) {
    std::vector<ServerCallBack> due;  // an answer may send again, which moves the list
    for (const auto& sent : server->sent) {
      // Sends without a callback expect no answer and are passed over. The list is not cleared, so
      // a second call with the same code would run the earlier callbacks again.
      if (sent.code == code && sent.callBack) due.push_back(sent.callBack);
    }
    for (const auto& callBack : due) callBack(code, result);
  }
  template <class V>
  static bool Shown() {
    return UIManager::GetInstance()->FindDisplayUIView<V>() != nullptr;
  }

  // Declared before the runtime that works in it, so the directory exists first and is removed
  // last.
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  RecordingServer* server = nullptr;
  AppManager* app = nullptr;
};

TEST_F(Bootstrap, TheHallShowsTheBackgroundAndTheLoginOnlyForAPlayerWithoutAnId) {
  struct Case {
    const char* what;
    int32_t id;
    std::any message;
    bool login;
  };
  // An empty message stands for a plain start, while one with a value loads the hall a second
  // time. The last case has no player id either, and still the login must stay away because the
  // matching view takes the hall's place.
  const Case cases[] = {
      {"first start", -1, {}, true},
      {"logged in", 7, {}, false},
      {"back from a result to play again: the match loading view, not the hall", -1, true, false},
  };
  // Each case gets its own directory and runtime, so the stored player and the open views of one
  // case cannot reach the next. Start works on the inner runtime, not on the fixture's.
  for (const Case& c : cases) {
    TestSupport::TempDir data;
    Engine::Runtime run{Engine::RuntimeOptions{data.Path()}};
    Start(c.id);
    if (c.message.has_value()) {
      SceneController::LoadTo(SceneController::Scene_Hall, SceneController::SwitchType::None, c.message);
      Seconds(0.5);  // the views of the first hall fade out
    }
    EXPECT_TRUE(SceneController::IsScene("Hall")) << c.what;
    const bool matching = c.message.has_value();
    // The matching screen is opaque: once it has faded in the background under it goes.
    EXPECT_EQ(Shown<BGView>(), !matching) << c.what;
    EXPECT_EQ(Shown<LoadingMatchView>(), matching) << c.what;
    EXPECT_EQ(Shown<HallUIView>(), !matching) << c.what;
    EXPECT_EQ(Shown<LoginViewUI>(), c.login) << c.what;
    EXPECT_EQ(Vorel::Bind::Binder::GetInstance<IServerOperation>().get(), server)
        << "the scene's server operation is the bound one";
  }
}

TEST_F(Bootstrap, TheGameSceneWithoutARoomPlaysTheComputerAndTheSettlementShowsItsSheet) {
  Start(7);
  // Loaded without a message, so there is no room. The scene has to set up a game against the
  // computer by itself.
  SceneController::LoadTo(SceneController::Scene_Game);
  Seconds(0.5);
  EXPECT_FALSE(Shown<PopUpsOK>()) << "no empty pop-up: a quick match against the computer";
  auto* controller = BallPoolCore::PZLBallPoolManager::GetInstance();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->BaseRules());
  EXPECT_EQ(controller->NowPlayerID, GameDataManager::GetPlayerID()) << "the local player breaks";
  EXPECT_TRUE(Shown<GameMainUIViewNew>());

  SceneController::LoadTo(SceneController::Scene_Settlement);
  Seconds(0.5);
  EXPECT_TRUE(Shown<BGView>());
  EXPECT_FALSE(Shown<SettlementView>()) << "no sheet, no result";
  // The settlement takes its sheet from the scene's message. The same scene is loaded twice, first
  // without one, so the view's appearance can only come from the sheet.
  auto sheet = std::make_shared<SingleGameDataModel>();
  sheet->WinID = 0;
  SceneController::LoadTo(SceneController::Scene_Settlement, SceneController::SwitchType::None, sheet);
  Seconds(0.5);
  EXPECT_TRUE(Shown<SettlementView>());
}

TEST_F(Bootstrap, BackOnceAsksBeforeQuittingBackAgainHidesTheQuestion) {
  Start(7);
  const TestSupport::ScopedLanguage zh("zh");  // after the start-up, which puts the run's language in force
  PressBack();
  // The pointer is used again after the question has been hidden and shown, so the test relies on
  // the manager reusing one view object.
  auto* question = UIManager::GetInstance()->FindDisplayUIView<PopUpsOKNO>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->Pop_Ups_Prompt_Text(), "Message");
  EXPECT_EQ(question->Prompt_Text(), "Whether to quit the game");
  EXPECT_TRUE(app->ExitDialogDisplaying());
  PressBack();
  // Time for the view to fade out; it would still be found directly after the key press.
  Seconds(0.5);
  EXPECT_FALSE(Shown<PopUpsOKNO>());
  EXPECT_FALSE(app->ExitDialogDisplaying());

  PressBack();
  question->Active_NO();
  Seconds(0.5);
  EXPECT_FALSE(Shown<PopUpsOKNO>()) << "the other button hides it too";
  EXPECT_FALSE(AppManager::QuitRequested());
  PressBack();
  question->Active_OK();
  EXPECT_TRUE(AppManager::QuitRequested());
  // The request is static and outlives this test's runtime, so it is cleared to keep it from
  // showing up in a later test.
  AppManager::ClearQuitRequest();
}

TEST_F(Bootstrap, BackWhileTheGameAsksAQuestionKeepsItAndAsksToQuitAfterwards) {
  Start(7);
  bool answered = false;
  // The game's own question uses the same view type as the exit question. Its last callback, run
  // by Active_NO, notes the answer and hides the box itself, which clears the way for a question
  // that is waiting.
  const auto askTicket = [&] {
    UIManager::GetInstance()->Display<PopUpsOKNO>(std::make_shared<PopUpsOKNOContent>(
        "道具提醒", "是否使用续玩券", [] {}, [&] {
          answered = true;
          UIManager::GetInstance()->Disable<PopUpsOKNO>();
        }));
  };
  // Tells the two questions apart by their text, since both appear in the same view type and being
  // shown says nothing about whose question it is. With no box open it gives "(none)".
  const auto shownPrompt = [] {
    auto* box = UIManager::GetInstance()->FindDisplayUIView<PopUpsOKNO>();
    return box ? box->Prompt_Text() : std::string("(none)");
  };

  askTicket();
  PressBack();
  EXPECT_EQ(shownPrompt(), "是否使用续玩券") << "the open question stays";
  EXPECT_TRUE(app->ExitDialogWaiting());
  UIManager::GetInstance()->FindDisplayUIView<PopUpsOKNO>()->Active_NO();
  EXPECT_TRUE(answered) << "its own answer runs";
  Seconds(0.5);
  EXPECT_EQ(shownPrompt(), "Quit the game?") << "the exit question comes after it";
  PressBack();
  Seconds(0.5);
  EXPECT_EQ(shownPrompt(), "(none)");

  // Back twice while the question is open: nothing waits any more.
  askTicket();
  // The first press puts the exit question in line behind the ticket question and the second takes
  // it out again, so answering the ticket leaves the screen empty.
  PressBack();
  PressBack();
  EXPECT_FALSE(app->ExitDialogWaiting());
  UIManager::GetInstance()->FindDisplayUIView<PopUpsOKNO>()->Active_NO();
  Seconds(0.5);
  EXPECT_EQ(shownPrompt(), "(none)");

  // A question of the game that replaces the exit question is not closed by the next back.
  PressBack();
  // The exit question is open when the ticket question takes over its box. The next back must
  // notice that the box is no longer its own; otherwise it would hide a question the player has
  // not answered.
  askTicket();
  PressBack();
  EXPECT_EQ(shownPrompt(), "是否使用续玩券");
  EXPECT_FALSE(AppManager::QuitRequested());
}

TEST_F(Bootstrap, TheEKeyDuringAGameLeavesAsThePauseMenuDoes) {
  Start(7);
  // The match manager keeps the server it found first; this run's is the recording one.
  MatchManager::GetInstance()->ServerOperation = Vorel::Bind::Binder::GetInstance<IServerOperation>();

  // A visit: the room goes up first, the hall comes with the answer.
  auto room = RoomModel::CreateOriginalModel(0);
  SceneController::LoadTo(SceneController::Scene_Game, SceneController::SwitchType::None, room);
  Seconds(0.1);
  ASSERT_EQ(MatchManager::GetInstance()->room, room);
  // An empty list means the room has no stored rack. The visit waits for this answer, so it has to
  // come before E is pressed.
  Answer(EProtocol::GetRoomBall, std::vector<std::shared_ptr<RoomBallModels>>{});
  Seconds(0.1);  // the visit starts
  // The second press comes while the first upload is still unanswered, and it must not send the
  // room again.
  Press(Engine::Key::E);
  Press(Engine::Key::E);
  Seconds(0.1);
  ASSERT_EQ(server->Count(EProtocol::UpRoom), 1u) << "one upload, however often E is pressed";
  EXPECT_TRUE(SceneController::IsScene("Game")) << "not before the room is stored";
  Answer(EProtocol::UpRoom, {});
  Seconds(0.1);
  EXPECT_TRUE(SceneController::IsScene("Hall"));
  EXPECT_FALSE(SceneController::Message.has_value()) << "the room is not handed to the hall";
  EXPECT_TRUE(MatchManager::GetInstance()->dispose);

  // A game without a room has nothing to upload: the hall at once.
  BallPoolCore::Pool::BasePlayer::EnableInput = true;
  // The balls, the players and the schedule are still those of the visit that has just ended, so
  // they are set by hand for a game without a room before the scene loads.
  BallsManager::instance()->Clear();
  MatchManager::GetInstance()->SetPlayersVersusComputer();
  TopPelletManagement::SetBallSchedule(BallSchedule::OpenBall);
  SceneController::LoadTo(SceneController::Scene_Game);
  Seconds(0.1);
  BallPoolCore::CoreBallPoolManager::GetInstance()->GetGameObject()->SetActive(true);
  Seconds(0.1);
  ASSERT_TRUE(SceneController::IsScene("Game"));
  Press(Engine::Key::E);
  Seconds(0.1);
  EXPECT_TRUE(SceneController::IsScene("Hall"));
  // The count still includes the visit's upload above, so 1 means that this game sent none.
  EXPECT_EQ(server->Count(EProtocol::UpRoom), 1u);
}

TEST_F(Bootstrap, TheEndUploadsThePlayerRecordOnlyWhenThePlayerHasAnId) {
  for (int32_t id : {-1, 5}) {
    TestSupport::TempDir data;
    Engine::Runtime run{Engine::RuntimeOptions{data.Path()}};
    Start(id);
    // Destroying the GameManager stands for the end of the program. The frames after it let the
    // destruction take effect before the sends are counted.
    Engine::Destroy(GameManager::GetInstance()->GetGameObject());
    Seconds(0.1);
    ASSERT_EQ(server->Count(EProtocol::SavePlayer), id == -1 ? 0u : 1u) << "player id " << id;
    if (id == -1) continue;
    const auto& sent = server->sent.back();
    // The upload goes out without a callback, as nobody is left to wait for the answer at the end.
    EXPECT_FALSE(sent.callBack);
    ASSERT_EQ(sent.args.size(), 1u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<PlayerDataModel>>(sent.args[0]), GameDataManager::GetPlayerData())
        << "the live record itself";
  }
}

}  // namespace
