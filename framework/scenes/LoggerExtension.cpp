#include "framework/scenes/LoggerExtension.h"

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
  log.info("toast ({}): {}", length, message);
}
