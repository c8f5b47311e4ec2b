/*
 * Turns the platform services into static calls on named native classes, with text for every
 * argument and answer. Initialize fills one slot per class, and each service goes through Call,
 * which answers a fallback when its slot is null or the native method throws. Typed getters then
 * parse the text and use their own fallback when it does not fit. Services called before
 * Initialize therefore do nothing or give their fallback.
 */
#include "platform/DesktopAPI.h"

#include "engine/core/Log.h"
#include "platform/AppManager.h"
#include "platform/BodyEncoding.h"
#include "platform/DesktopNativeLayer.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <utility>

namespace {

/// The number a native method answered, or `fallback` when it answered no number.
template <class N>
N NumberOr(const std::string& text, N fallback) {
  N value{};
  // The whole text has to be the number: "12" gives 12, while "12 ms", " 12", an empty text or a
  // value too large for N gives the fallback.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

// A null layer selects the desktop one, so layer_ is set from here on; the class slots still wait
// for Initialize.
DesktopAPI::DesktopAPI(std::shared_ptr<NativeLayer> layer)
    : layer_(layer ? std::move(layer) : MakeDesktopNativeLayer()) {}

void DesktopAPI::Initialize() {
  // The desktop frame loop sets its own pace (the display's in a window, a fixed 1/60 s
  // headless), so there is no frame rate to set here.
  const std::pair<const char*, const NativeClass**> order[] = {
      {ACTIVITY_CLASS, &activityClass_},
      {"util.Utility", &utilityClass_},
      {"analytics.AnalyticsHelper", &analyticsClass_},
      {"analytics.FirebaseAnalyticsHelper", &firebaseAnalyticsClass_},
      {"notification.UserNotificationManager", &userNotificationClass_},
      {"config.RemoteConfigHelper", &remoteConfigClass_},
      {AD_BRIDGE_CLASS, &adBridgeClass_},
      {"notification.NotificationUtil", &notificationUtilClass_},
  };
  // Every slot is emptied first, so a repeated run that fails early leaves no pointer from the run
  // before.
  for (const auto& [shortName, slot] : order) *slot = nullptr;
  for (const auto& [shortName, slot] : order) {
    try {
      *slot = &layer_->FindClass(AppManager::GetJavaClassName(shortName));
    } catch (const NativeLookupError& e) {
      Engine::Log().error("API initialize failed! {}", e.what());
      // The first missing class ends the lookup, which makes the table's order matter: if the
      // third is missing, the first two work and the other six stay null.
      return;
    }
  }
}

std::string DesktopAPI::Call(const NativeClass* cls, const char* method, const NativeArgs& args,
                             std::string fallback) {
  // A missing class is not logged here, since Initialize has already reported the failed lookup;
  // the caller just gets its fallback.
  if (!cls) return fallback;
  try {
    return cls->CallStatic(method, args);
  } catch (const std::exception& e) {
    Engine::Log().error("native call {} failed: {}", method, e.what());
    return fallback;
  }
}

std::string DesktopAPI::GetHttpHeader() { return Call(utilityClass_, "getHttpHeader", {}); }

std::string DesktopAPI::eud(const std::string& str) { return Call(activityClass_, "EUD", {str}); }

std::string DesktopAPI::eudd(const std::string& str) {
  // Checked here as well because Call would quietly answer an empty text, which would then be
  // decoded as if it were the native reply.
  if (!activityClass_) {
    Engine::Log().error("activityClass is Null");
    return {};
  }
  const std::string encoded = Call(activityClass_, "EUDD", {str});
  auto body = GameBodyEncoding::Base64Decode(encoded);
  if (!body) {
    Engine::Log().error("EUDD answered text that is not Base64");
    return {};
  }
  return *body;
}

void DesktopAPI::PrintLog(const std::string& msg) { Call(adBridgeClass_, "logMsg", {msg}); }

void DesktopAPI::ReportRealTimeEvent(const std::string& category, const std::string& action,
                                     const std::string& label) {
  Call(analyticsClass_, "sendRealTimeEvents", {category, action, label});
}

void DesktopAPI::Vibrate() { Call(utilityClass_, "vibrate", {}); }

void DesktopAPI::HideSplash() { Call(activityClass_, "hideSplash", {}); }

std::string DesktopAPI::GetVersionName() { return Call(utilityClass_, "getVersionName", {}); }

void DesktopAPI::ShowToast(const std::string& msg, bool shortTime) {
  Call(utilityClass_, "showToast", {msg, shortTime ? "LENGTH_SHORT" : "LENGTH_LONG"});
}

void DesktopAPI::HapticFeedback(int32_t kind) { Call(utilityClass_, "hapticFeedback", {std::to_string(kind)}); }
void DesktopAPI::Share(const std::string& text) { Call(utilityClass_, "share", {text}); }
void DesktopAPI::Feedback() { Call(utilityClass_, "feedback", {}); }
void DesktopAPI::Rate() { Call(utilityClass_, "rate", {}); }
void DesktopAPI::ShowFAQ() { Call(utilityClass_, "showFAQ", {}); }
void DesktopAPI::OpenMarketPage() { Call(utilityClass_, "openMarketPage", {}); }

void DesktopAPI::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  // The parameters travel as one JSON object with its keys in sorted order, such as
  // {"a":"1","b":"2"}. The text is built before Call's try block is entered and dump throws on
  // invalid UTF-8, so keys and values must be valid UTF-8.
  Call(firebaseAnalyticsClass_, "logEvent", {name, nlohmann::json(parameters).dump()});
}

// Remote configuration answers the empty text for a key it does not hold.
std::string DesktopAPI::GetRemoteConfigString(const std::string& key, const std::string& fallback) {
  // A key that is held with an empty value gives the fallback too, as does a failed call.
  std::string value = Call(remoteConfigClass_, "getString", {key});
  return value.empty() ? fallback : value;
}

int64_t DesktopAPI::GetRemoteConfigLong(const std::string& key, int64_t fallback) {
  return NumberOr(Call(remoteConfigClass_, "getLong", {key}), fallback);
}

bool DesktopAPI::GetRemoteConfigBool(const std::string& key, bool fallback) {
  // Only these exact lower-case words count; "TRUE" or "1" gives the fallback.
  const std::string value = Call(remoteConfigClass_, "getBoolean", {key});
  if (value == "true") return true;
  if (value == "false") return false;
  return fallback;
}

void DesktopAPI::ScheduleNotification(int32_t id, const std::string& title, const std::string& text,
                                      int64_t delaySeconds) {
  Call(userNotificationClass_, "scheduleNotification",
       {std::to_string(id), title, text, std::to_string(delaySeconds)});
}

void DesktopAPI::CancelNotification(int32_t id) {
  Call(notificationUtilClass_, "cancelNotification", {std::to_string(id)});
}

// 0 stands for no usable time, so a caller has to tell it from a real one.
int64_t DesktopAPI::GetSyncedTime() { return NumberOr<int64_t>(Call(utilityClass_, "getSyncedTime", {}), 0); }

int32_t DesktopAPI::GetTestGroup(const std::string& test) {
  // Group 0 is also the answer when the call fails or its text is not a number that fits 32 bits.
  return NumberOr<int32_t>(Call(remoteConfigClass_, "getTestGroup", {test}), 0);
}
