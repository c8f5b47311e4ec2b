#pragma once

#include <spdlog/logger.h>

#include <deque>
#include <string>
#include <utility>

/// Short on-screen notices. On the phone they are the platform's toasts; the desktop has none,
/// so there a notice is a log line ("toast (LENGTH_SHORT): ...").
class LoggerExtension {
 public:
  /// Shows `msa` when `log` lets ordinary (info) messages through; `shortTime` picks the short
  /// duration ("LENGTH_SHORT") over the long one ("LENGTH_LONG").
  static void Toast(spdlog::logger& log, const std::string& msa, bool shortTime = true);
  /// Shows `msa` whatever the level of `log`.
  static void ToastIgnoreCondition(spdlog::logger& log, const std::string& msa, bool shortTime = true);

  class AndroidToast {
   public:
    /// Pending notices: message and duration name.
    static inline std::deque<std::pair<std::string, std::string>> datas;

    /// Queues the notice and posts one job that shows one queued notice.
    static void Show(spdlog::logger& log, const std::string& msa, const std::string& length);

   private:
    /// The job posted per notice. The desktop has no interface thread: it runs at once and
    /// writes the notice to `log`.
    static void ShowOne(spdlog::logger& log);
  };
};
