#pragma once

#include "platform/IPlatformAPI.h"
#include "platform/NativeLayer.h"

#include <memory>

/// The bridge to the native layer: every operation forwards to one static method of one native
/// class, reached by its full name (AppManager::GetJavaClassName of the short name). A class
/// that could not be resolved at Initialize answers with the operation's fixed default.
///
/// | operations                                              | class (short name)                    |
/// |---------------------------------------------------------|---------------------------------------|
/// | eud "EUD", eudd "EUDD", HideSplash "hideSplash"         | the activity, MainActivity            |
/// | GetHttpHeader "getHttpHeader", Vibrate "vibrate",       | util.Utility                          |
/// |   GetVersionName, ShowToast, HapticFeedback, Share,     |                                       |
/// |   Feedback, Rate, ShowFAQ, OpenMarketPage, GetSyncedTime|                                       |
/// | ReportRealTimeEvent "sendRealTimeEvents"                | analytics.AnalyticsHelper             |
/// | LogEvent "logEvent"                                     | analytics.FirebaseAnalyticsHelper     |
/// | ScheduleNotification "scheduleNotification"             | notification.UserNotificationManager  |
/// | GetRemoteConfig* "getString"/"getLong"/"getBoolean",    | config.RemoteConfigHelper             |
/// |   GetTestGroup "getTestGroup"                           |                                       |
/// | PrintLog "logMsg"                                       | the ad bridge, ads.AdBridge           |
/// | CancelNotification "cancelNotification"                 | notification.NotificationUtil         |
class DesktopAPI : public IPlatformAPI {
 public:
  static constexpr const char* ACTIVITY_CLASS = "MainActivity";
  static constexpr const char* AD_BRIDGE_CLASS = "ads.AdBridge";

  /// A bridge to `layer`; by default the desktop's own native layer (DesktopNativeLayer.h).
  explicit DesktopAPI(std::shared_ptr<NativeLayer> layer = nullptr);

  /// Resolves the classes in the fixed order; the first that is missing and every later one
  /// stay unresolved, and "API initialize failed!" is logged with the reason. Running it again
  /// resolves afresh.
  void Initialize() override;

  std::string GetHttpHeader() override;
  std::string eud(const std::string& str) override;
  std::string eudd(const std::string& str) override;
  void PrintLog(const std::string& msg) override;
  void ReportRealTimeEvent(const std::string& category, const std::string& action, const std::string& label) override;
  void Vibrate() override;

  void HideSplash() override;
  std::string GetVersionName() override;
  void ShowToast(const std::string& msg, bool shortTime) override;
  void HapticFeedback(int32_t kind) override;
  void Share(const std::string& text) override;
  void Feedback() override;
  void Rate() override;
  void ShowFAQ() override;
  void OpenMarketPage() override;
  void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
  std::string GetRemoteConfigString(const std::string& key, const std::string& fallback) override;
  int64_t GetRemoteConfigLong(const std::string& key, int64_t fallback) override;
  bool GetRemoteConfigBool(const std::string& key, bool fallback) override;
  void ScheduleNotification(int32_t id, const std::string& title, const std::string& text,
                            int64_t delaySeconds) override;
  void CancelNotification(int32_t id) override;
  int64_t GetSyncedTime() override;
  int32_t GetTestGroup(const std::string& test) override;

 private:
  /// Runs `method` of `cls` with `args`; `fallback` when the class is unresolved or the call
  /// fails (the failure is logged, the game goes on).
  std::string Call(const NativeClass* cls, const char* method, const NativeArgs& args, std::string fallback = {});

  std::shared_ptr<NativeLayer> layer_;
  const NativeClass* activityClass_ = nullptr;
  const NativeClass* utilityClass_ = nullptr;
  const NativeClass* analyticsClass_ = nullptr;
  const NativeClass* firebaseAnalyticsClass_ = nullptr;
  const NativeClass* userNotificationClass_ = nullptr;
  const NativeClass* remoteConfigClass_ = nullptr;
  const NativeClass* adBridgeClass_ = nullptr;
  const NativeClass* notificationUtilClass_ = nullptr;
};
