/*
 * Sends notices through a logger with an in-memory sink and compares the formatted lines.
 */
#include "framework/scenes/LoggerExtension.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>

namespace {

// Toast writes at info, so raising the logger to warn drops "hidden", while the line of
// ToastIgnoreCondition comes out at warning and passes. The flag picks the length: true gives
// LENGTH_SHORT, false LENGTH_LONG.
TEST(LoggerExtension, OnTheDesktopANoticeIsALogLineAndOnlyTheConditionalOneHeedsTheLevel) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  spdlog::logger log("toasts", sink);
  log.set_pattern("%l %v");
  log.set_level(spdlog::level::info);
  LoggerExtension::Toast(log, "saved", true);
  log.set_level(spdlog::level::warn);
  LoggerExtension::Toast(log, "hidden", false);
  LoggerExtension::ToastIgnoreCondition(log, "shown anyway", false);
  EXPECT_EQ(sink->last_formatted(), (std::vector<std::string>{"info toast (LENGTH_SHORT): saved\n",
                                                              "warning toast (LENGTH_LONG): shown anyway\n"}));
  EXPECT_TRUE(LoggerExtension::AndroidToast::datas.empty()) << "each posted job takes its notice";
}

}  // namespace
