#pragma once

#include <chrono>
#include <optional>

namespace Vorel::TaskSystem {

/// The time as the task system reads it. Renewal turns on calendar days and expiry hours, so
/// everything in the task system asks this clock, never the system clock; tests set it.
class TaskClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  /// The set time, or the system clock's when none is set.
  static TimePoint Now();
  /// Fixes the time Now() returns until Reset().
  static void Set(TimePoint now);
  static void Reset();

  /// True when both times fall on the same local calendar date.
  static bool SameLocalDate(TimePoint a, TimePoint b);

 private:
  static inline std::optional<TimePoint> fixed_;
};

}  // namespace Vorel::TaskSystem
