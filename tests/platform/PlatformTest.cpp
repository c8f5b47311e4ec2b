/*
 * Tests the platform bridge at three levels: DesktopAPI over a fake native layer that records its
 * calls, DesktopAPI with its default layer, and AppManager working through the API installed in
 * Platform. The fake layer is built from one ordered class table, and the same order gives the
 * expected result when a class is left out. The bridge tests initialize the API before using it,
 * since that is when native classes are resolved. The fixture's tests install an API globally, so
 * teardown removes it again.
 */
#include "platform/AppManager.h"

#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/Runtime.h"
#include "platform/BodyEncoding.h"
#include "platform/DesktopAPI.h"
#include "platform/DesktopNativeLayer.h"
#include "platform/NativeLayer.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// The classes the bridge resolves, in its order, with the methods it calls on each.
const std::vector<std::pair<std::string, std::vector<std::string>>> kClasses = {
    {"MainActivity", {"EUD", "EUDD", "hideSplash"}},
    {"util.Utility", {"getHttpHeader", "vibrate", "getVersionName"}},
    {"analytics.AnalyticsHelper", {"sendRealTimeEvents"}},
    {"analytics.FirebaseAnalyticsHelper", {"logEvent"}},
    {"notification.UserNotificationManager", {"scheduleNotification"}},
    {"config.RemoteConfigHelper", {"getString"}},
    {"ads.AdBridge", {"logMsg"}},
    {"notification.NotificationUtil", {"cancelNotification"}},
};

/// A native layer whose every method records "<short class>.<method>" and answers "<method>!"
/// (EUDD answers Base64, as the real one does).
struct RecordingLayer {
  std::shared_ptr<NativeLayer> layer = std::make_shared<NativeLayer>();
  // Shared because the native methods keep their own reference: they can run after this struct is
  // gone, as when a test passes on only `RecordingLayer().layer`.
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();

  // `missing` is a short name from kClasses whose class is left undefined. The empty default
  // matches no entry, so every class is defined.
  explicit RecordingLayer(const std::string& missing = "") {
    for (const auto& [shortName, methods] : kClasses) {
      if (shortName == missing) continue;
      NativeClass& cls = layer->DefineClass("com.marnex.live.cuehall.zorn." + shortName);
      for (const auto& method : methods) {
        // Everything is captured by value, since the loop variables are gone by the time the
        // bridge calls. Vibrating, for example, records "util.Utility.vibrate" and answers
        // "vibrate!".
        cls.Define(method, [calls = calls, name = shortName + "." + method, method](const NativeArgs&) {
          calls->push_back(name);
          return method == "EUDD" ? GameBodyEncoding::Base64Encode("body") : method + "!";
        });
      }
    }
  }
};

/// Calls every operation that reaches a native class; true where the call reached it.
std::vector<bool> Reached(DesktopAPI& api, const RecordingLayer& native) {
  // Judges by the growth of the record and not by the returned value, so a default answer cannot
  // pass for a native one.
  auto reached = [&](const std::function<void()>& call) {
    const size_t before = native.calls->size();
    call();
    return native.calls->size() > before;
  };
  // One operation per class, in the order of kClasses, so that entry i speaks for class i. A
  // braced list is evaluated left to right.
  return {
      reached([&] { api.eud("x"); }),
      reached([&] { api.GetHttpHeader(); }),
      reached([&] { api.ReportRealTimeEvent("api", "parse error", ""); }),
      reached([&] { api.LogEvent("e", {}); }),
      reached([&] { api.ScheduleNotification(1, "t", "x", 5); }),
      reached([&] { api.GetRemoteConfigString("k", "fallback"); }),
      reached([&] { api.PrintLog("line"); }),
      reached([&] { api.CancelNotification(1); }),
  };
}

// Resolution stops at the first class it cannot find. With `missing` = 2 the expected vector is
// two times true and then six times false, although the last five classes are defined in the
// layer.
TEST(NativeBridge, AMissingClassLeavesItAndEveryLaterClassUnresolved) {
  // The extra round, where `missing` equals the size, leaves no class out and expects all eight to
  // be reached.
  for (size_t missing = 0; missing <= kClasses.size(); ++missing) {
    const std::string name = missing < kClasses.size() ? kClasses[missing].first : "";
    RecordingLayer native(name);
    DesktopAPI api(native.layer);
    // Must be in place before Initialize, which logs the failure.
    TestSupport::LogCapture log;
    api.Initialize();
    std::vector<bool> expected(kClasses.size(), false);
    for (size_t i = 0; i < missing; ++i) expected[i] = true;
    EXPECT_EQ(Reached(api, native), expected) << "missing: " << (name.empty() ? "none" : name);
    EXPECT_EQ(log.Contains("API initialize failed! class not found: com.marnex.live.cuehall.zorn." + name),
              !name.empty());
  }
}

// MainActivity is the first class resolved, so without it every operation has to fall back: to an
// empty string, to zero, or to the default the caller passed.
TEST(NativeBridge, UnresolvedClassesAnswerTheFixedDefaults) {
  RecordingLayer native("MainActivity");
  DesktopAPI api(native.layer);
  api.Initialize();
  TestSupport::LogCapture log;
  EXPECT_EQ(api.eudd("{}"), "");
  EXPECT_TRUE(log.Contains("activityClass is Null"));
  EXPECT_EQ(api.eud("e30="), "");
  EXPECT_EQ(api.GetHttpHeader(), "") << "no header";
  EXPECT_EQ(api.GetVersionName(), "");
  EXPECT_EQ(api.GetRemoteConfigString("k", "fallback"), "fallback");
  EXPECT_EQ(api.GetRemoteConfigLong("k", 42), 42);
  EXPECT_TRUE(api.GetRemoteConfigBool("k", true));
  EXPECT_EQ(api.GetTestGroup("t"), 0);
  EXPECT_EQ(api.GetSyncedTime(), 0);
  EXPECT_NO_THROW(api.Vibrate());
  // The other classes are defined in the layer, yet none of their methods ran.
  EXPECT_TRUE(native.calls->empty());
}

TEST(NativeBridge, EuddDecodesTheNativeAnswerAndAMissingMethodFallsBack) {
  RecordingLayer native;
  DesktopAPI api(native.layer);
  api.Initialize();
  EXPECT_EQ(api.eudd("{}"), "body") << "the activity's Base64 answer is decoded here";
  TestSupport::LogCapture log;
  // The class itself resolved; only the method is absent. That shows at the call, not in
  // Initialize, and the answer is the same 0 as for an unresolved class.
  EXPECT_EQ(api.GetTestGroup("t"), 0) << "the remote configuration has no getTestGroup here";
  EXPECT_TRUE(log.Contains("no static method getTestGroup"));
}

TEST(DesktopBodies, BodiesTravelAsBase64OfTheirJsonBothWays) {
  DesktopAPI api;
  api.Initialize();
  // The name is not ASCII, so the alphabet check below would catch any raw UTF-8 byte left in the
  // wire form.
  const std::string body = R"({"roomId":3,"name":"玩家"})";
  const std::string wire = api.eudd(body);
  EXPECT_EQ(wire, GameBodyEncoding::Base64Encode(body)) << "the documented wire form";
  EXPECT_EQ(wire.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  // An answer arrives as its raw bytes in Base64.
  EXPECT_EQ(api.eud(GameBodyEncoding::Base64Encode(wire)), body);
  // Just one layer of Base64 here: once it is removed, plain JSON remains, and its braces cannot
  // be decoded a second time.
  EXPECT_EQ(api.eud(GameBodyEncoding::Base64Encode(body)), "") << "an answer that was not encoded";
  EXPECT_EQ(api.eud(GameBodyEncoding::Base64Encode(GameBodyEncoding::EncodeBody("<html>502</html>"))), "")
      << "encoded, but not JSON";
  EXPECT_EQ(api.eud("not base64 at all!"), "");
  EXPECT_EQ(GameBodyEncoding::DecodeBody(GameBodyEncoding::EncodeBody("")), std::nullopt) << "empty is not JSON";
}

TEST(DesktopBodies, TheHeaderNamesTheApplication) {
  DesktopAPI api;
  api.Initialize();
  const auto header = nlohmann::json::parse(api.GetHttpHeader());
  EXPECT_EQ(header["appId"], AppManager::PackageName);
  EXPECT_EQ(header["version"], api.GetVersionName());
}

class Bridge : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the runtime already exists when the preferences are
  // bound.
  void SetUp() override { PrefsWrapper::BindService(); }
  void TearDown() override { Platform::SetAPI(nullptr); }
  TestSupport::TempDir dir;
  // Declared after `dir`, whose path it needs, and therefore destroyed before it.
  Engine::Runtime runtime{Engine::RuntimeOptions{dir.Path()}};
};

TEST_F(Bridge, VibrateReachesTheUtilityClassOnlyWhenTheSettingIsOn) {
  RecordingLayer native;
  auto api = std::make_shared<DesktopAPI>(native.layer);
  api->Initialize();
  Platform::SetAPI(api);
  AppManager::Vibrate();
  GameDataManager::SetVibrateValue(false);
  AppManager::Vibrate();
  GameDataManager::SetVibrateValue(true);
  AppManager::Vibrate();
  EXPECT_EQ(*native.calls, (std::vector<std::string>{"util.Utility.vibrate", "util.Utility.vibrate"}))
      << "on for a new player, then off, then on";
}

TEST_F(Bridge, TheApplicationObjectInstallsTheDesktopBridgeAndOutlivesTheScene) {
  // An API over the recording layer goes in first. Adding the component has to replace it, because
  // that layer's version answer would be "getVersionName!".
  Platform::SetAPI(std::make_shared<DesktopAPI>(RecordingLayer().layer));
  Engine::GameObject* object = runtime.NewGameObject("AppManager");
  object->AddComponent<AppManager>();
  EXPECT_EQ(AppManager::PlatformAPI().GetVersionName(), DESKTOP_VERSION_NAME) << "the desktop's own layer";
  runtime.ResetScene("Next");
  EXPECT_EQ(AppManager::GetInstance(), object->GetComponent<AppManager>());
}

}  // namespace
