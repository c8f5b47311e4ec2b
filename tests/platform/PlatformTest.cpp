#include "platform/AppManager.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/util/AppUtil.h"
#include "platform/DesktopAPI.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingAPI : public DesktopAPI {
 public:
  int vibrations = 0;
  void Vibrate() override { ++vibrations; }
};

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override { PrefsWrapper::BindService(); }
  void TearDown() override { Platform::SetAPI(nullptr); }
  TestSupport::TempDir dir;
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
};

TEST_F(Bridge, VibrateHonoursTheSetting) {
  auto api = std::make_shared<CountingAPI>();
  Platform::SetAPI(api);
  AppManager::Vibrate();
  EXPECT_EQ(api->vibrations, 1) << "vibration is on for a new player";
  GameDataManager::SetVibrateValue(false);
  AppManager::Vibrate();
  EXPECT_EQ(api->vibrations, 1);
  GameDataManager::SetVibrateValue(true);
  AppManager::Vibrate();
  EXPECT_EQ(api->vibrations, 2);
}

TEST_F(Bridge, TheDesktopVibratesInTheDebugLog) {
  TestSupport::LogCapture log;
  const auto level = Engine::Log().level();
  Engine::Log().set_level(spdlog::level::debug);
  AppManager::Vibrate();
  Engine::Log().set_level(level);
  EXPECT_TRUE(log.Contains("[debug] vibrate"));
}

TEST_F(Bridge, TheApplicationObjectInstallsTheDesktopBridgeAndOutlivesTheScene) {
  Platform::SetAPI(std::make_shared<CountingAPI>());
  Engine::GameObject* object = runtime.NewGameObject("AppManager");
  object->AddComponent<AppManager>();
  EXPECT_NE(dynamic_cast<DesktopAPI*>(&AppManager::PlatformAPI()), nullptr);
  EXPECT_EQ(dynamic_cast<CountingAPI*>(&AppManager::PlatformAPI()), nullptr);
  runtime.ResetScene("Next");
  EXPECT_EQ(AppManager::GetInstance(), object->GetComponent<AppManager>());
}

TEST(DesktopBodies, EncodedBodiesArePlainJsonUnderBase64) {
  DesktopAPI api;
  const std::string body = R"({"roomId":3,"name":"玩家"})";
  const std::string encoded = api.eudd(body);
  EXPECT_EQ(AppUtil::Base64Decode(encoded), body) << "the web API receives the JSON itself";
  EXPECT_EQ(api.eud(encoded), body);
  EXPECT_EQ(api.eud("not base64 at all!"), "");
  EXPECT_EQ(api.eud(api.eudd("<html>502</html>")), "") << "an answer that is not JSON";
}

}  // namespace
