/*
 * Supplies the current time, either the system clock's or one pinned by Set for the whole process,
 * and compares two times by local calendar day.
 */
#include "data/TaskClock.h"

#include <ctime>

namespace Vorel::TaskSystem {

namespace {

std::tm LocalTime(TaskClock::TimePoint time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

TaskClock::TimePoint TaskClock::Now() {
  return fixed_ ? *fixed_ : std::chrono::system_clock::now();
}

void TaskClock::Set(TimePoint now) { fixed_ = now; }

void TaskClock::Reset() { fixed_.reset(); }

bool TaskClock::SameLocalDate(TimePoint a, TimePoint b) {
  const std::tm x = LocalTime(a);
  const std::tm y = LocalTime(b);
  // The day of the year repeats every year, so the year must match too. 23:59 and 00:01 differ
  // although only two minutes apart.
  return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

}  // namespace Vorel::TaskSystem
