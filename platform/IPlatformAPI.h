#pragma once

#include <cstdint>
#include <map>
#include <string>

/// The game's way to the native layer of the application: analytics, the request header, the
/// encoding of the web API's bodies, and device services. One bridge per run (see Platform.h).
class IPlatformAPI {
 public:
  virtual ~IPlatformAPI() = default;

  /// Finds the native services; a failure is logged ("API initialize failed!") and leaves the
  /// missing ones answering with defaults.
  virtual void Initialize() = 0;

  // ----- Called by the game -----
  /// The text of the "Basic-Info" request header.
  virtual std::string GetHttpHeader() = 0;
  /// Decodes an API answer given as Base64 of its raw bytes into its JSON text; empty when it
  /// cannot be decoded.
  virtual std::string eud(const std::string& str) = 0;
  /// Encodes a request body (JSON text) into the body to send; empty when it cannot. (The native
  /// layer answers Base64 of the encoded body; the bridge decodes it.)
  virtual std::string eudd(const std::string& str) = 0;
  /// Hands a log line to the native log.
  virtual void PrintLog(const std::string& msg) = 0;
  /// An analytics event sent at once.
  virtual void ReportRealTimeEvent(const std::string& category, const std::string& action,
                                   const std::string& label) = 0;
  /// Vibrates the device once.
  virtual void Vibrate() = 0;

  // ----- Offered by the native layer; each answers with a fixed default when unavailable -----
  virtual void HideSplash() = 0;
  virtual std::string GetVersionName() = 0;
  virtual void ShowToast(const std::string& msg, bool shortTime) = 0;
  virtual void HapticFeedback(int32_t kind) = 0;
  virtual void Share(const std::string& text) = 0;
  virtual void Feedback() = 0;
  virtual void Rate() = 0;
  virtual void ShowFAQ() = 0;
  virtual void OpenMarketPage() = 0;
  virtual void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
  virtual std::string GetRemoteConfigString(const std::string& key, const std::string& fallback) = 0;
  virtual int64_t GetRemoteConfigLong(const std::string& key, int64_t fallback) = 0;
  virtual bool GetRemoteConfigBool(const std::string& key, bool fallback) = 0;
  /// Schedules a local notification `delaySeconds` from now under `id` (replacing one with it).
  virtual void ScheduleNotification(int32_t id, const std::string& title, const std::string& text,
                                    int64_t delaySeconds) = 0;
  virtual void CancelNotification(int32_t id) = 0;
  /// Seconds since 1970 as synchronised by the native layer.
  virtual int64_t GetSyncedTime() = 0;
  /// The experiment group the player was put in for `test`; 0 when none.
  virtual int32_t GetTestGroup(const std::string& test) = 0;
};
