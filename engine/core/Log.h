#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// The one logger of the program ("cuehall"), writing to standard error.
/// The level comes from the CUEHALL_LOG environment variable (trace, debug, info, warn, error,
/// critical, off); an unknown value leaves it at info (see CheckLogLevelSetting).
spdlog::logger& Log();

/// The level a CUEHALL_LOG value names, or none for a value that names no level.
std::optional<spdlog::level::level_enum> LogLevelNamed(std::string_view name);

/// Throws std::invalid_argument saying what CUEHALL_LOG may be when it is set to no known level,
/// so that a typo is an error rather than a silent change of what gets logged.
void CheckLogLevelSetting();

/// Adds a sink to the logger (tests use this to read what was logged).
void AddLogSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveLogSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

}  // namespace Engine
