/*
 * Runs the exit confirmation behind the back key and installs the native bridge when the
 * application object awakes. The question box is shared with the game's own questions, so its
 * title and prompt decide whose question it shows. Each Update first corrects the displaying flag
 * against that box, then opens a confirmation that was waiting, and only then reads the key.
 */
#include "platform/AppManager.h"

#include "data/GameDataManager.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "framework/views/PopUpsOKNO.h"
#include "framework/views/UIManager.h"
#include "platform/DesktopAPI.h"
#include "platform/Platform.h"
#include "framework/util/Strings.h"

IPlatformAPI& AppManager::PlatformAPI() {
  return Platform::API();
}

void AppManager::Vibrate() {
  if (GameDataManager::GetVibrateValue()) PlatformAPI().Vibrate();
}

std::string AppManager::GetJavaClassName(const std::string& className) {
  return std::string(PackageName) + "." + className;
}

void AppManager::Quit() { quitRequested_ = true; }

namespace {
constexpr const char* kExitTitle = "quit.title";
constexpr const char* kExitPrompt = "quit.question";
}  // namespace

void AppManager::ExitApp() {
  UIManager::GetInstance()->Display<PopUpsOKNO>(std::make_shared<PopUpsOKNOContent>(
      Vorel::Strings::Get(kExitTitle), Vorel::Strings::Get(kExitPrompt), [] { Quit(); },
      [] {
        // The live object is looked up when the button is pressed, not captured here, so the
        // callback does nothing once the object is gone.
        if (AppManager* app = FindLive()) app->CancelExitApp();
      }));
  _exitDialogDisplaying = true;
}

void AppManager::CancelExitApp() {
  if (ExitQuestionShown()) UIManager::GetInstance()->Disable<PopUpsOKNO>();
  _exitDialogDisplaying = false;
}

bool AppManager::ExitQuestionShown() {
  UIManager& ui = *UIManager::GetInstance();
  if (!ui.IsKnown<PopUpsOKNO>()) return false;
  const PopUpsOKNO* box = ui.FindDisplayUIView<PopUpsOKNO>();
  return box && box->Pop_Ups_Prompt_Text() == Vorel::Strings::Get(kExitTitle) &&
         box->Prompt_Text() == Vorel::Strings::Get(kExitPrompt);
}

bool AppManager::OtherQuestionShown() {
  UIManager& ui = *UIManager::GetInstance();
  return ui.IsKnown<PopUpsOKNO>() && ui.FindDisplayUIView<PopUpsOKNO>() && !ExitQuestionShown();
}

void AppManager::Awake() {
  // A repeated Awake stops here; otherwise it would put a second bridge in place of the one in
  // use.
  if (IsAwake()) return;
  SceneSingleton::Awake();
  auto api = std::make_shared<DesktopAPI>();
  // The bridge looks up its native classes before it is published, so no caller gets it through
  // Platform while its class slots are still unset.
  api->Initialize();
  Platform::SetAPI(api);
  Engine::DontDestroyOnLoad(GetGameObject());
}

void AppManager::Update() {
  // A question of the game may have taken the box from the exit confirmation.
  if (_exitDialogDisplaying && !ExitQuestionShown()) _exitDialogDisplaying = false;
  // Comes before the key is read: if Escape is released in the frame the other question goes, the
  // confirmation opens here and the branch below closes it again.
  if (exitWaiting_ && !OtherQuestionShown()) {
    exitWaiting_ = false;
    ExitApp();
  }
  if (!Engine::Input::GetKeyUp(Engine::Key::Escape)) return;
  if (_exitDialogDisplaying) {
    CancelExitApp();
  } else if (exitWaiting_) {
    exitWaiting_ = false;
  } else if (OtherQuestionShown()) {
    // Replacing that question would lose its answer (a visit waiting on it keeps its input off).
    exitWaiting_ = true;
  } else {
    ExitApp();
  }
}
