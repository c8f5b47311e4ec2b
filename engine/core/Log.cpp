/*
 * Keeps a single spdlog logger in a function-local static that is built on first use and reached
 * through Instance. The level variable is read once at that moment, with a bad value falling back
 * to info; CheckLogLevelSetting reads it separately and turns the same bad value into an
 * exception.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Engine {

namespace {

constexpr const char* kLevelVariable = "CUEHALL_LOG";

std::shared_ptr<spdlog::logger> MakeLogger() {
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  auto logger = std::make_shared<spdlog::logger>("cuehall", sink);
  logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
  logger->set_level(spdlog::level::info);
  if (const char* level = std::getenv(kLevelVariable)) {
    logger->set_level(LogLevelNamed(level).value_or(spdlog::level::info));
  }
  return logger;
}

std::shared_ptr<spdlog::logger>& Instance() {
  static std::shared_ptr<spdlog::logger> logger = MakeLogger();
  return logger;
}

}  // namespace

spdlog::logger& Log() { return *Instance(); }

std::optional<spdlog::level::level_enum> LogLevelNamed(std::string_view name) {
  // spdlog reads any unknown name as "off": tell the two apart.
  const auto level = spdlog::level::from_str(std::string(name));
  // A misspelt "inof" comes back from spdlog as off and gives nullopt here; only the exact text
  // "off" silences the log.
  if (level == spdlog::level::off && name != "off") return std::nullopt;
  return level;
}

void CheckLogLevelSetting() {
  const char* value = std::getenv(kLevelVariable);
  if (!value || LogLevelNamed(value)) return;
  throw std::invalid_argument(std::string(kLevelVariable) + "=" + value +
                              " is not a log level (use trace, debug, info, warn, error, critical or off)");
}

void AddLogSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  // Set on this sink alone, so the standard error sink keeps its timestamped pattern.
  sink->set_pattern("[%l] %v");
  Instance()->sinks().push_back(std::move(sink));
}

// Matches by pointer, so pass the shared_ptr that was added; an unknown sink changes nothing.
void RemoveLogSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  auto& sinks = Instance()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace Engine
