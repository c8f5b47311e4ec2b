#include "platform/DesktopAPI.h"

#include "engine/core/Log.h"
#include "framework/util/AppUtil.h"
#include "platform/AppManager.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

std::string Base64Encode(const std::string& text) {
  std::vector<unsigned char> out(4 * ((text.size() + 2) / 3) + 1);
  const int length =
      EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
}

}  // namespace

void DesktopAPI::Initialize() {
  Engine::Log().debug("desktop native layer: services are built in");
}

std::string DesktopAPI::GetHttpHeader() {
  nlohmann::ordered_json info;
  info["appId"] = AppManager::PackageName;
  info["platform"] = "desktop";
  info["version"] = VERSION_NAME;
  return info.dump();
}

std::string DesktopAPI::eud(const std::string& str) {
  std::string text;
  try {
    text = AppUtil::Base64Decode(str);
  } catch (const std::invalid_argument&) {
    return {};
  }
  return nlohmann::json::accept(text) ? text : std::string();
}

std::string DesktopAPI::eudd(const std::string& str) {
  return Base64Encode(str);
}

void DesktopAPI::PrintLog(const std::string& msg) {
  Engine::Log().debug("native log: {}", msg);
}

void DesktopAPI::ReportRealTimeEvent(const std::string& category, const std::string& action, const std::string& label) {
  Engine::Log().debug("analytics (not sent on desktop): {} / {} / {}", category, action, label);
}

void DesktopAPI::Vibrate() {
  Engine::Log().debug("vibrate");
}

void DesktopAPI::HideSplash() {}

std::string DesktopAPI::GetVersionName() {
  return VERSION_NAME;
}

void DesktopAPI::ShowToast(const std::string& msg, bool shortTime) {
  Engine::Log().debug("toast ({}): {}", shortTime ? "LENGTH_SHORT" : "LENGTH_LONG", msg);
}

void DesktopAPI::HapticFeedback(int32_t kind) {
  Engine::Log().debug("haptic feedback {}", kind);
}

void DesktopAPI::Share(const std::string& text) {
  Engine::Log().debug("share (not on desktop): {}", text);
}
void DesktopAPI::Feedback() {}
void DesktopAPI::Rate() {}
void DesktopAPI::ShowFAQ() {}
void DesktopAPI::OpenMarketPage() {}

void DesktopAPI::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  Engine::Log().debug("analytics event (not sent on desktop): {} with {} values", name, parameters.size());
}

std::string DesktopAPI::GetRemoteConfigString(const std::string&, const std::string& fallback) {
  return fallback;
}
int64_t DesktopAPI::GetRemoteConfigLong(const std::string&, int64_t fallback) {
  return fallback;
}
bool DesktopAPI::GetRemoteConfigBool(const std::string&, bool fallback) {
  return fallback;
}

void DesktopAPI::ScheduleNotification(int32_t id, const std::string& title, const std::string&, int64_t delaySeconds) {
  Engine::Log().debug("notification {} \"{}\" in {} s (not on desktop)", id, title, delaySeconds);
}

void DesktopAPI::CancelNotification(int32_t) {}

int64_t DesktopAPI::GetSyncedTime() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

int32_t DesktopAPI::GetTestGroup(const std::string&) {
  return 0;
}
