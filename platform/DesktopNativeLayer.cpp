/*
 * Builds the table of native classes and methods that the desktop bridge calls by name. Each
 * method is a closure over text arguments, mostly made by two small factories: one logs the call,
 * the other returns a fixed text. The methods with real work encode and decode web API bodies,
 * compose the request header and read the clock. The only state kept between runs is the device
 * secret, stored in the engine's preferences, so the header needs a running engine to carry it.
 */
#include "platform/DesktopNativeLayer.h"

#include "data/GameDataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "platform/AppManager.h"
#include "platform/BodyEncoding.h"
#include "platform/DesktopAPI.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <random>

namespace {

/// A method that does nothing on the desktop but say so at debug level.
NativeMethod DebugLine(std::string what) {
  // The text is captured by value because the closure lives on in the class table after this
  // function returns.
  return [what](const NativeArgs& args) {
    std::string line = what;
    for (const auto& arg : args) line += " " + arg;
    Engine::Log().debug("{}", line);
    return std::string();
  };
}

// Ignores its arguments and gives the same text on every call.
NativeMethod Answer(std::string value) {
  return [value](const NativeArgs&) { return value; };
}

// A missing argument reads as empty text instead of indexing past the end. The result may refer
// into `args`, so it must not outlive them.
const std::string& Arg(const NativeArgs& args, size_t i) {
  static const std::string none;
  return i < args.size() ? args[i] : none;
}

/// The device's secret: 32 random hex digits made at the first start and kept in the device's
/// preferences. Never logged.
std::string DeviceSecret() {
  Engine::Preferences& prefs = Engine::Host().Prefs();
  std::string secret = prefs.GetString(DEVICE_SECRET_KEY);
  // Anything shorter than 32 characters, a missing entry included, is replaced by a new secret.
  if (secret.size() >= 32) return secret;
  std::random_device random;
  static const char* hex = "0123456789abcdef";
  secret.clear();
  // The mask keeps the low four bits, an index from 0 to 15: 0x2B gives 11, the digit 'b'.
  for (int i = 0; i < 32; ++i) secret.push_back(hex[random() & 15]);
  // Stored before it is returned, so later calls send the same secret.
  prefs.SetString(DEVICE_SECRET_KEY, secret);
  return secret;
}

}  // namespace

std::shared_ptr<NativeLayer> MakeDesktopNativeLayer() {
  auto layer = std::make_shared<NativeLayer>();
  // Full names come from the same function the bridge uses, so that its lookups match.
  auto full = [](const char* shortName) { return AppManager::GetJavaClassName(shortName); };

  layer->DefineClass(full(DesktopAPI::ACTIVITY_CLASS))
      .Define("EUD",
              [](const NativeArgs& args) {
                const auto raw = GameBodyEncoding::Base64Decode(Arg(args, 0));
                // Bad Base64 and a body that does not decode look alike to the caller: both give
                // empty text.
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
                // The ordered variant writes the fields in the order they are added here.
                nlohmann::ordered_json info;
                info["appId"] = AppManager::PackageName;
                info["platform"] = "desktop";
                info["version"] = DESKTOP_VERSION_NAME;
                // Who is asking: the player's id and the device's secret, which the web API binds
                // to the id at login so that nobody else writes as this player.
                if (Engine::Runtime::CurrentOrNull()) {
                  // Both fields depend on the engine, since the secret is read through its host.
                  // Without a runtime the header ends after the version.
                  info["userId"] = GameDataManager::GetPlayerID();
                  info["secret"] = DeviceSecret();
                }
                return info.dump();
              })
      .Define("getVersionName", Answer(DESKTOP_VERSION_NAME))
      .Define("vibrate", DebugLine("vibrate"))
      .Define("showToast",
              [](const NativeArgs& args) {
                // The text is the first argument and the length flag the second, so {"Hi", "true"}
                // logs "toast (true): Hi".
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
        // The computer's own clock stands in for a synchronised one, cut to whole seconds: 1999 ms
        // gives "1".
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
