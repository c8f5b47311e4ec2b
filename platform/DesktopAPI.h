#pragma once

#include "platform/IPlatformAPI.h"

/// The native layer of the desktop build. The desktop has no native services: device services
/// are log lines at debug level, analytics are dropped (with a debug line), remote
/// configuration answers the fallbacks.
///
/// Bodies travel as plain JSON: eudd gives Base64 of the body's UTF-8 bytes (so the decoded
/// body is the JSON itself) and eud takes Base64 of an answer's bytes back to its text, empty
/// when that is not Base64 or not JSON.
class DesktopAPI : public IPlatformAPI {
 public:
  /// Kept in step with the project version.
  static constexpr const char* VERSION_NAME = "0.1";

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
};
