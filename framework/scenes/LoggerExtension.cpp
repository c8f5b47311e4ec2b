#include "framework/scenes/LoggerExtension.h"

#include <algorithm>

namespace {
const char* LengthName(bool shortTime) { return shortTime ? "LENGTH_SHORT" : "LENGTH_LONG"; }
}  // namespace

void LoggerExtension::Toast(spdlog::logger& log, const std::string& msa, bool shortTime) {
  if (!log.should_log(spdlog::level::info)) return;
  AndroidToast::Show(log, msa, LengthName(shortTime));
}

void LoggerExtension::ToastIgnoreCondition(spdlog::logger& log, const std::string& msa, bool shortTime) {
  AndroidToast::Show(log, msa, LengthName(shortTime));
}

void LoggerExtension::AndroidToast::Show(spdlog::logger& log, const std::string& msa, const std::string& length) {
  datas.emplace_back(msa, length);
  ShowOne(log);
}

void LoggerExtension::AndroidToast::ShowOne(spdlog::logger& log) {
  if (datas.empty()) return;
  auto [message, length] = std::move(datas.front());
  datas.pop_front();
  // At the lowest level the logger lets through (info at the least), so that a notice shown
  // regardless of the level is written too.
  const auto level = std::clamp(log.level(), spdlog::level::info, spdlog::level::critical);
  log.log(level, "toast ({}): {}", length, message);
}
