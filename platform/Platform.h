#pragma once

#include "platform/IPlatformAPI.h"

#include <memory>

/// The native bridge of this run, reachable without any scene object. The application object
/// (AppManager) installs the bridge at start; code that runs without it (tools, tests) gets the
/// desktop bridge, made and initialised on first use.
namespace Platform {

IPlatformAPI& API();
/// Replaces the bridge (the application object at start; tests install fakes).
void SetAPI(std::shared_ptr<IPlatformAPI> api);

}  // namespace Platform
