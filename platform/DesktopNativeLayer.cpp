#include "platform/DesktopNativeLayer.h"

#include "engine/core/Log.h"
#include "platform/AppManager.h"
#include "platform/BodyEncoding.h"
#include "platform/DesktopAPI.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

/// A method that does nothing on the desktop but say so at debug level.
NativeMethod DebugLine(std::string what) {
  return [what](const NativeArgs& args) {
    std::string line = what;
    for (const auto& arg : args) line += " " + arg;
    Engine::Log().debug("{}", line);
    return std::string();
  };
}

NativeMethod Answer(std::string value) {
  return [value](const NativeArgs&) { return value; };
}

const std::string& Arg(const NativeArgs& args, size_t i) {
  static const std::string none;
  return i < args.size() ? args[i] : none;
}

}  // namespace

std::shared_ptr<NativeLayer> MakeDesktopNativeLayer() {
  auto layer = std::make_shared<NativeLayer>();
  auto full = [](const char* shortName) { return AppManager::GetJavaClassName(shortName); };

  layer->DefineClass(full(DesktopAPI::ACTIVITY_CLASS))
      .Define("EUD",
              [](const NativeArgs& args) {
                const auto raw = GameBodyEncoding::Base64Decode(Arg(args, 0));
                if (!raw) return std::string();
                return GameBodyEncoding::DecodeBody(*raw).value_or(std::string());
              })
      .Define("EUDD",
              [](const NativeArgs& args) {
                return GameBodyEncoding::Base64Encode(GameBodyEncoding::EncodeBody(Arg(args, 0)));
              })
      .Define("hideSplash", Answer(""));

  layer->DefineClass(full("util.Utility"))
      .Define("getHttpHeader",
              [](const NativeArgs&) {
                nlohmann::ordered_json info;
                info["appId"] = AppManager::PackageName;
                info["platform"] = "desktop";
                info["version"] = DESKTOP_VERSION_NAME;
                return info.dump();
              })
      .Define("getVersionName", Answer(DESKTOP_VERSION_NAME))
      .Define("vibrate", DebugLine("vibrate"))
      .Define("showToast",
              [](const NativeArgs& args) {
                Engine::Log().info("toast ({}): {}", Arg(args, 1), Arg(args, 0));
                return std::string();
              })
      .Define("hapticFeedback", DebugLine("haptic feedback"))
      .Define("share", DebugLine("share (not on the desktop):"))
      .Define("feedback", Answer(""))
      .Define("rate", Answer(""))
      .Define("showFAQ", Answer(""))
      .Define("openMarketPage", Answer(""))
      .Define("getSyncedTime", [](const NativeArgs&) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
      });

  layer->DefineClass(full("analytics.AnalyticsHelper"))
      .Define("sendRealTimeEvents", DebugLine("analytics (not sent on the desktop):"));
  layer->DefineClass(full("analytics.FirebaseAnalyticsHelper"))
      .Define("logEvent", DebugLine("analytics event (not sent on the desktop):"));
  layer->DefineClass(full("notification.UserNotificationManager"))
      .Define("scheduleNotification", DebugLine("notification (not on the desktop):"));
  layer->DefineClass(full("config.RemoteConfigHelper"))
      .Define("getString", Answer(""))
      .Define("getLong", Answer(""))
      .Define("getBoolean", Answer(""))
      .Define("getTestGroup", Answer("0"));
  layer->DefineClass(full(DesktopAPI::AD_BRIDGE_CLASS)).Define("logMsg", DebugLine("native log:"));
  layer->DefineClass(full("notification.NotificationUtil")).Define("cancelNotification", Answer(""));
  return layer;
}
