#pragma once

#include <chrono>
#include <cstdint>

class TimeUtil {
 public:
  /// Whole seconds since 1970-01-01 00:00:00 UTC (the fraction dropped).
  static int32_t GetCurrentUnixTimeStamp() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  }
};
