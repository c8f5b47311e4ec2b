#pragma once

#include "platform/NativeLayer.h"

#include <memory>

/// The native layer of the desktop build, with every class the bridge resolves. The desktop
/// has no device services: they are debug log lines (a toast is a log line at info level);
/// analytics are not sent (a debug line says so); remote configuration holds no keys.
///
/// The activity's "EUD" takes Base64 of an answer's raw bytes and returns its JSON text (empty
/// when the answer is not an encoded JSON body); "EUDD" takes a body's JSON text and returns
/// Base64 of its encoded form (see BodyEncoding.h).
std::shared_ptr<NativeLayer> MakeDesktopNativeLayer();

/// The preferences key of the device's secret (sent in "Basic-Info", never logged).
inline constexpr const char* DEVICE_SECRET_KEY = "DEVICE_SECRET_KEY";

/// Kept in step with the project version.
inline constexpr const char* DESKTOP_VERSION_NAME = "0.1";
