#pragma once

#include "framework/singleton/SceneSingleton.h"
#include "platform/IPlatformAPI.h"

#include <string>

/// The application object of the first scene, kept across scene changes: it creates the
/// native bridge and offers the application services.
class AppManager : public SceneSingleton<AppManager> {
 public:
  /// The application id; native class names are formed from it.
  static constexpr const char* PackageName = "com.marnex.live.cuehall.zorn";

  /// The native bridge of this run.
  static IPlatformAPI& PlatformAPI();
  /// Vibrates the device once when vibration is on in the settings.
  static void Vibrate();
  /// "<PackageName>.<className>".
  static std::string GetJavaClassName(const std::string& className);

  /// Creates and initialises the native bridge, then keeps this object across scene changes.
  void Awake() override;
};
