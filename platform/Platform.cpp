/*
 * Keeps the run's bridge in one shared slot: API fills an empty slot with an initialised desktop
 * bridge, while SetAPI stores its argument without initialising it.
 */
#include "platform/Platform.h"

#include "platform/DesktopAPI.h"

namespace Platform {

namespace {

std::shared_ptr<IPlatformAPI>& Slot() {
  static std::shared_ptr<IPlatformAPI> api;
  return api;
}

}  // namespace

IPlatformAPI& API() {
  auto& api = Slot();
  if (!api) {
    api = std::make_shared<DesktopAPI>();
    api->Initialize();
  }
  return *api;
}

void SetAPI(std::shared_ptr<IPlatformAPI> api) {
  Slot() = std::move(api);
}

}  // namespace Platform
