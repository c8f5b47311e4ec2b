#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

/// Tells the player at once that the saved data cannot be written (a full disk, a read-only
/// file or folder), naming the file, instead of letting a request wait for an answer that cannot
/// come. Whoever waits for an answer can see from Count() that the player has been told.
namespace StoreFailureNotice {

/// Shows the OK pop-up "store.write_failed" with the file and SQLite's words for the cause; any
/// waiting overlay goes. `onOk` (may be empty) runs after OK closes it.
void Show(const std::filesystem::path& file, const std::string& cause, const std::string& textKey = "store.write_failed.text",
          std::function<void()> onOk = {});
/// How many failures have been told this run.
uint64_t Count();

}  // namespace StoreFailureNotice
