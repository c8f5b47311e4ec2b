/*
 * Turns an optional web address into the server component the game talks to. The address is looked
 * up, checked and, if good, made the HTTP client's default before the online component is created
 * by name. A rejected address is logged and leaves the offline choice standing. Whichever
 * component results is handed out as an interface pointer that shares the component's ownership.
 */
#include "platform/ServerOperationChoice.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/prefs/Preferences.h"
#include "server/HttpClientBuilder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

constexpr const char* kHolderName = "ServerOperation";
constexpr const char* kOfflineServer = "LocalServerController";
constexpr const char* kOnlineServer = "ServerOpertionController";

// A function-local static is built on first use, so the option can be set at any point of
// start-up.
std::string& UrlOption() {
  static std::string url;
  return url;
}

/// The component as the interface it implements, sharing its ownership.
std::shared_ptr<IServerOperation> AsOperation(Engine::Component& component) {
  // A sideways cast from the component base to the interface; it gives null when the component
  // does not implement it.
  auto* operation = dynamic_cast<IServerOperation*>(&component);
  if (!operation) return nullptr;
  // The aliasing constructor points at the interface but counts on the component's own control
  // block, so no second owner can delete it.
  return std::shared_ptr<IServerOperation>(component.shared_from_this(), operation);
}

}  // namespace

void SetServerUrlOption(std::string url) { UrlOption() = std::move(url); }

std::string CheckServerUrl(const std::string& url) {
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t rest = 0;
  if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else {
    return "'" + url + "' is not an http:// or https:// address";
  }
  if (rest >= url.size() || url[rest] == '/') return "'" + url + "' names no host";
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f) return "'" + url + "' holds spaces or control characters";
  }
  if (url.find('?') != std::string::npos || url.find('#') != std::string::npos) {
    return "'" + url + "' must not carry a query or a fragment";
  }
  return {};
}

std::optional<std::string> ChosenServerUrl() {
  std::string url = UrlOption();
  if (url.empty()) {
    // The setting is consulted only when no option was given and a runtime exists to read it from.
    if (Engine::Runtime* runtime = Engine::Runtime::CurrentOrNull()) url = runtime->Prefs().GetString(SERVER_URL_SETTING);
  }
  if (url.empty()) return std::nullopt;
  // A bad option throws here too; it does not fall back to the setting.
  if (const std::string why = CheckServerUrl(url); !why.empty()) throw std::invalid_argument(why);
  return url;
}

std::shared_ptr<IServerOperation> ChooseServerOperation() {
  Engine::Runtime& runtime = Engine::Host();
  if (auto* present = runtime.FindObjectOfType<IServerOperation>(true)) {
    // Returning early keeps a second server component from being added.
    return AsOperation(dynamic_cast<Engine::Component&>(*present));
  }
  Engine::GameObject* holder = runtime.Find(kHolderName);
  if (!holder) {
    Engine::Log().error("no server operation: the scene has no '{}' object", kHolderName);
    return nullptr;
  }
  // Offline stands unless the address passes, because a throw skips the switch to online below.
  const char* chosen = kOfflineServer;
  try {
    if (const auto url = ChosenServerUrl()) {
      HttpClientBuilder::SetDefaultBaseUrl(*url);
      chosen = kOnlineServer;
      Engine::Log().info("server: the web API at {}", *url);
    }
  } catch (const std::invalid_argument& e) {
    Engine::Log().error("server setting ignored, playing offline: {}", e.what());
  }
  // Made by name, as a scene template would name it.
  auto component = Engine::ComponentRegistry::Instance().Create(chosen);
  if (!component) {
    Engine::Log().error("no server operation: '{}' is not part of this build", chosen);
    return nullptr;
  }
  return AsOperation(*holder->AddComponent(std::move(component)));
}
