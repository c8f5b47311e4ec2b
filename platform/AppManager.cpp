#include "platform/AppManager.h"

#include "data/GameDataManager.h"
#include "engine/core/Runtime.h"
#include "platform/DesktopAPI.h"
#include "platform/Platform.h"

IPlatformAPI& AppManager::PlatformAPI() {
  return Platform::API();
}

void AppManager::Vibrate() {
  if (GameDataManager::GetVibrateValue()) PlatformAPI().Vibrate();
}

std::string AppManager::GetJavaClassName(const std::string& className) {
  return std::string(PackageName) + "." + className;
}

void AppManager::Awake() {
  if (IsAwake()) return;
  SceneSingleton::Awake();
  auto api = std::make_shared<DesktopAPI>();
  api->Initialize();
  Platform::SetAPI(api);
  Engine::DontDestroyOnLoad(GetGameObject());
}
