#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace Engine {

/// The one logger of the program ("cuehall"), writing to standard error.
/// The level comes from the CUEHALL_LOG environment variable (trace, debug, info, warn, error, off).
spdlog::logger& Log();

/// Adds a sink to the logger (tests use this to read what was logged).
void AddLogSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveLogSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

}  // namespace Engine
