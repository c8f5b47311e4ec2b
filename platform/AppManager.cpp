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

void AppManager::ExitApp() {
  UIManager::GetInstance()->Display<PopUpsOKNO>(std::make_shared<PopUpsOKNOContent>(
      Vorel::Strings::Get("quit.title"), Vorel::Strings::Get("quit.question"), [] { Quit(); },
      [] {
        if (AppManager* app = FindLive()) app->CancelExitApp();
      }));
  _exitDialogDisplaying = true;
}

void AppManager::CancelExitApp() {
  UIManager::GetInstance()->Disable<PopUpsOKNO>();
  _exitDialogDisplaying = false;
}

void AppManager::Awake() {
  if (IsAwake()) return;
  SceneSingleton::Awake();
  auto api = std::make_shared<DesktopAPI>();
  api->Initialize();
  Platform::SetAPI(api);
  Engine::DontDestroyOnLoad(GetGameObject());
}

void AppManager::Update() {
  if (!Engine::Input::GetKeyUp(Engine::Key::Escape)) return;
  if (_exitDialogDisplaying) {
    CancelExitApp();
  } else {
    ExitApp();
  }
}
