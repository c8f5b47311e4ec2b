/*
 * Runs the login screen against a recording server and checks both the requests it sends and what
 * an answer does to the stored player. The fixture displays the view, a test types a name and
 * presses the button through LogInAs, and Answer then plays the server's part by calling the
 * callback recorded with a request. Frames advance through Seconds, so tests call it wherever the
 * view needs time to open, close or give up waiting.
 */
#include "screens/login/LoginViewUI.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/EngineComponents.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "framework/bind/Binder.h"
#include "framework/events/ScopedListener.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "framework/views/ViewComponents.h"
#include "screens/ScreenComponents.h"
#include "wire/SendLoginMsgModel.h"
#include "support/RecordingServer.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Login : public ::testing::Test {
 protected:
  // The recording server is bound before the view is displayed, so the requests made by the view
  // reach it. The half second at the end gives the view 30 frames to open.
  void SetUp() override {
    Engine::RegisterEngineComponents();
    Engine::RegisterUiComponents();
    RegisterViewComponents();
    RegisterScreenComponents();
    Engine::InputSystem::Get();
    PrefsWrapper::BindService();
    Vorel::Bind::Binder::Bind<IServerOperation>().To(server);
    view = UIManager::GetInstance()->Display<LoginViewUI>(std::make_shared<LoginContent>());
    Seconds(0.5);
  }
  // Rounds to the nearest whole frame: 0.5 s gives int(30.5) = 30 frames. Without the added 0.5, a
  // product that lands just under a whole number would lose a frame.
  void Seconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) runtime.Frame(1.0 / 60.0);
  }
  /// Types `name` and presses the login button.
  void LogInAs(const std::string& name) {
    view->_userName->SetText(name);
    view->_touristBtn->onClick.Invoke();
  }
  // `send` counts all recorded requests in order, whatever their code, and at() throws if there is
  // no such request. The answer travels in a std::any, which keeps the exact type, so callers
  // spell out int32_t for an id.
  void Answer(size_t send, std::any answer) {
    auto& sent = server->sent.at(send);
    sent.callBack(sent.code, std::move(answer));
  }

  TestSupport::TempDir dir;
  // Declared after `dir`, so the directory exists before the runtime starts and is still there
  // while the runtime is destroyed.
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
  std::shared_ptr<TestSupport::RecordingServer> server = std::make_shared<TestSupport::RecordingServer>();
  LoginViewUI* view = nullptr;
};

TEST_F(Login, AnEmptyOrOneCharacterNameIsRefusedWithATipAndNothingIsSent) {
  struct Case {
    std::string name;
    const char* language;
    std::string title;
    std::string tip;
  };
  // "球" is one character but three bytes in UTF-8, so a length check that counted bytes would let
  // it through.
  for (const Case& c : {Case{"", "zh", "Tips", "Can not empty!"}, Case{"A", "zh", "Tips", "Can not less two words!"},
                        Case{"球", "zh", "Tips", "Can not less two words!"},
                        Case{"", "en", "Name needed", "Please type a name first."},
                        Case{"A", "en", "Name needed", "A name needs at least two characters."}}) {
    // Lives for one pass of the loop, so one case's language ends before the next case sets its
    // own.
    const TestSupport::ScopedLanguage language(c.language);
    LogInAs(c.name);
    auto* tips = UIManager::GetInstance()->FindDisplayUIView<PopUpsOK>();
    ASSERT_NE(tips, nullptr) << "'" << c.name << "'";
    EXPECT_EQ(tips->Pop_Ups_Prompt_Text(), c.title);
    EXPECT_EQ(tips->Prompt_Text(), c.tip) << "'" << c.name << "'";
    tips->Active_OK();
    Seconds(0.5);
    EXPECT_EQ(UIManager::GetInstance()->FindDisplayUIView<PopUpsOK>(), nullptr) << "OK hides the tip";
  }
  // Checked after all five refusals: -1 is the id of a player who has not been given one.
  EXPECT_TRUE(server->sent.empty());
  EXPECT_EQ(GameDataManager::GetPlayerID(), -1);
}

TEST_F(Login, TheServersIdAndTheWholeNameAreStoredThenTheRecordIsUploadedAndTheViewCloses) {
  int changes = 0;
  // Counts through a reference to `changes`, which is declared first and so outlives the listener.
  Reg::ScopedListener changed(Reg::AppEventType::CHANGE_SELF_GAME_DATA,
                              Reg::Callback(this, "test", [&](const Reg::AppEvent&) { ++changes; }));
  LogInAs("球Ab");
  ASSERT_EQ(server->sent.size(), 1u);
  EXPECT_EQ(server->sent[0].code, EProtocol::CreatePlayer);
  ASSERT_EQ(server->sent[0].args.size(), 1u);
  // any_cast throws unless the argument was stored as exactly this shared_ptr type.
  const auto request = std::any_cast<std::shared_ptr<SendLoginMsgModel>>(server->sent[0].args[0]);
  EXPECT_EQ(request->authType, 3);
  EXPECT_EQ(request->uniqId, "");
  // The typed name is split after its first character: "球Ab" is sent as "球" and "Ab", and is
  // stored whole again once the answer arrives.
  EXPECT_EQ(request->firstName, "球") << "the first character, not the first byte";
  EXPECT_EQ(request->lastName, "Ab");
  EXPECT_EQ(request->email, ",");
  EXPECT_EQ(request->profileUrl, "");
  EXPECT_NE(UIManager::GetInstance()->FindDisplayUIView<LoginViewUI>(), nullptr) << "open until the answer";

  Answer(0, int32_t{1});
  EXPECT_EQ(GameDataManager::GetPlayerID(), 1);
  EXPECT_EQ(GameDataManager::GetName(), "球Ab");
  const auto stored = nlohmann::json::parse(runtime.Prefs().GetString("PLAYER_DATA_KEY"));
  EXPECT_EQ(stored["id"], 1);
  EXPECT_EQ(stored["name"], "球Ab");
  // Id and name are both new, yet listeners are told once.
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(server->sent.size(), 2u);
  EXPECT_EQ(server->sent[1].code, EProtocol::SavePlayer);
  EXPECT_FALSE(server->sent[1].callBack);
  // Compares pointers, not fields: the upload carries the very record that GameDataManager holds.
  EXPECT_EQ(std::any_cast<std::shared_ptr<PlayerDataModel>>(server->sent[1].args.at(0)),
            GameDataManager::GetPlayerData());
  Seconds(0.5);
  EXPECT_EQ(UIManager::GetInstance()->FindDisplayUIView<LoginViewUI>(), nullptr);
}

TEST_F(Login, EachAnswerSetsTheIdAgainAndAnAnswerWithoutAnIdLeavesTheLoginToDo) {
  LogInAs("Ab");
  // Invoke runs the click handlers directly, so this second press is sent although the first is
  // still unanswered.
  LogInAs("Cd");
  ASSERT_EQ(server->Count(EProtocol::CreatePlayer), 2u) << "two presses, two requests";
  Answer(0, int32_t{4});
  EXPECT_EQ(GameDataManager::GetPlayerID(), 4);
  // A string where an id is expected resets the id from 4 to -1, but the name typed last is kept.
  Answer(1, std::string("no id"));
  EXPECT_EQ(GameDataManager::GetPlayerID(), -1) << "offered again at the next start";
  EXPECT_EQ(GameDataManager::GetName(), "Cd");
}

TEST_F(Login, ThePressIsSeenTheButtonWaitsForTheAnswerAndComesBackWhenNoneArrives) {
  Engine::Text* label = view->_touristBtn->GetTransform().Find("Text")->GetGameObject().GetComponent<Engine::Text>();
  Engine::GameObject& spinner = view->_touristBtn->GetTransform().Find("Spinner")->GetGameObject();
  EXPECT_EQ(label->text, "Start with this name") << "the label says what the button does";
  EXPECT_FALSE(spinner.ActiveSelf());

  LogInAs("Ab");
  EXPECT_FALSE(view->_touristBtn->interactable) << "taken: no second press";
  EXPECT_TRUE(spinner.ActiveSelf());
  EXPECT_EQ(label->text, "Signing in…");
  // Runs half a second past the limit, so the check does not depend on the exact frame in which
  // the wait ends.
  Seconds(LoginViewUI::ANSWER_WAIT_SECONDS + 0.5);
  EXPECT_TRUE(view->_touristBtn->interactable) << "no answer: the player may try again";
  EXPECT_FALSE(spinner.ActiveSelf());
  EXPECT_EQ(label->text, "Start with this name");

  LogInAs("Ab");
  // Index 1 is the second request; the first one timed out and stays unanswered.
  Answer(1, int32_t{2});
  EXPECT_FALSE(view->Waiting());
  EXPECT_EQ(GameDataManager::GetPlayerID(), 2);
}

}  // namespace
