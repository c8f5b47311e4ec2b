/*
 * Creates the player's task records and converts them to and from JSON, including the text form of
 * their times. Times are written as local time with an offset and a fraction of up to seven
 * digits, and are read back with or without either. Generate fills a new record from a
 * configuration row; ToJson and FromJson share their keys and go through FormatIsoTime and
 * ParseIsoTime. Text or state values that cannot be accepted raise RecordJson::Error, so a caller
 * handles one kind of failure for both.
 */
#include "data/PlayerTaskDataModel.h"

#include "wire/RecordJson.h"
#include "data/TaskClock.h"
#include "data/TaskConfigModel.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdio>
#include <ctime>

namespace Vorel::TaskSystem {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // 100 ns, as the stored form

// Being [[noreturn]], it ends the parse wherever it is called, so the code after a call can rely
// on the checked condition.
[[noreturn]] void BadTime(const std::string& text) {
  throw RecordJson::Error("'" + text + "' is not an ISO 8601 date and time");
}

}  // namespace

std::string FormatIsoTime(std::chrono::system_clock::time_point time) {
  // Rounding down, not toward zero, keeps the remainder from being negative before 1970 too: half
  // a second before the epoch gives second -1 and a fraction of .5.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  const int64_t ticks = std::chrono::duration_cast<Ticks>(time - seconds).count();
  if (ticks > 0) {
    // Padding to seven digits keeps leading zeros: 0.05 s is 500000 ticks, "0500000", trimmed to
    // "05". The trimming loop stops because ticks above 0 leave a non-zero digit.
    std::string fraction = fmt::format("{:07}", ticks);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  const long offset = local.tm_gmtoff;
  // The sign is written separately, so hours and minutes come from the magnitude: -12600 s gives 3
  // and 30, written "-03:30".
  const long magnitude = offset < 0 ? -offset : offset;
  text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 3600, magnitude % 3600 / 60);
  return text;
}

std::chrono::system_clock::time_point ParseIsoTime(const std::string& text) {
  std::tm fields{};
  int consumed = 0;
  // sscanf does not count %n among its six results. Requiring 19 consumed characters turns away
  // shorter forms such as "2024-5-1T1:2:3", and lets the rest of the parse start at index 19.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                  &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &consumed) != 6 ||
      consumed != 19) {
    BadTime(text);
  }
  // std::tm counts years from 1900 and months from 0, so 2024-05 becomes 124 and 4.
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  size_t at = 19;
  int64_t ticks = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      // Digits after the seventh are skipped, not rounded. Shorter fractions are scaled up below:
      // ".5" reads as 5 and becomes 5000000 ticks.
      if (digits < 7) ticks = ticks * 10 + (text[at] - '0');
      ++digits;
      ++at;
    }
    if (digits == 0) BadTime(text);
    for (int d = digits; d < 7; ++d) ticks *= 10;
  }
  std::time_t seconds = 0;
  if (at == text.size()) {
    // -1 lets mktime work out whether daylight saving time applies on that date.
    fields.tm_isdst = -1;
    seconds = std::mktime(&fields);
  } else if (text[at] == 'Z' && at + 1 == text.size()) {
    seconds = timegm(&fields);
  } else if (text[at] == '+' || text[at] == '-') {
    int hours = 0;
    int minutes = 0;
    int used = 0;
    const std::string zone = text.substr(at + 1);
    // Accepts "02:00" and also "0200". Checking both the consumed length and the size rejects
    // trailing characters.
    if (!(std::sscanf(zone.c_str(), "%2d:%2d%n", &hours, &minutes, &used) == 2 && used == 5 && zone.size() == 5) &&
        !(std::sscanf(zone.c_str(), "%2d%2d%n", &hours, &minutes, &used) == 2 && used == 4 && zone.size() == 4)) {
      BadTime(text);
    }
    const long offset = (hours * 3600L + minutes * 60L) * (text[at] == '-' ? -1 : 1);
    // timegm reads the fields as UTC, so the offset is taken off: 10:20:30+02:00 becomes 08:20:30
    // UTC.
    seconds = timegm(&fields) - offset;
  } else {
    BadTime(text);
  }
  // The clock counts nanoseconds: it holds about 292 years either side of 1970, and a year
  // outside them (1013, 2999) would overflow it.
  using Clock = std::chrono::system_clock;
  // The one second held back leaves room for the fraction added below, which is always less than a
  // second.
  constexpr auto kReach = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count() - 1;
  if (seconds < -kReach || seconds > kReach) BadTime(text);
  return std::chrono::system_clock::from_time_t(seconds) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks));
}

std::shared_ptr<PlayerTaskDataModel> PlayerTaskDataModel::Generate(const TaskConfigModel& config) {
  auto model = std::make_shared<PlayerTaskDataModel>();
  model->taskID = config.id;
  model->taskVersion = config.version;
  model->recieveTaskTime = TaskClock::Now();
  // Each counted condition gets an entry at 0, so the keys exist before any progress is made.
  for (const auto& count : config.conditionCounts) model->conditionProgress[count.first] = 0;
  model->state = EPlayerTaskState::Undone;
  return model;
}

nlohmann::ordered_json PlayerTaskDataModel::ToJson() const {
  nlohmann::ordered_json j;
  j["taskID"] = taskID;
  j["taskVersion"] = taskVersion;
  j["recieveTaskTime"] = FormatIsoTime(recieveTaskTime);
  j["conditionProgress"] = RecordJson::IntMap(conditionProgress);
  j["state"] = static_cast<int32_t>(state);
  return j;
}

std::shared_ptr<PlayerTaskDataModel> PlayerTaskDataModel::FromJson(const nlohmann::json& j) {
  const auto& object = RecordJson::Object(j, "a task record");
  auto model = std::make_shared<PlayerTaskDataModel>();
  RecordJson::Read(object, "taskID", model->taskID);
  RecordJson::Read(object, "taskVersion", model->taskVersion);
  std::string time;
  RecordJson::Read(object, "recieveTaskTime", time);
  // A missing or empty time leaves the field at the clock's epoch instead of failing the record.
  if (!time.empty()) model->recieveTaskTime = ParseIsoTime(time);
  RecordJson::Read(object, "conditionProgress", model->conditionProgress);
  int32_t state = 0;
  RecordJson::Read(object, "state", state);
  // The range is checked before the cast, because static_cast would accept any integer as a state.
  if (state < 0 || state > 2) throw RecordJson::Error("'state' must be 0, 1 or 2");
  model->state = static_cast<EPlayerTaskState>(state);
  return model;
}

}  // namespace Vorel::TaskSystem
