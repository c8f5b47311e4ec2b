#pragma once

#include <filesystem>
#include <stdexcept>

namespace Cuehall {

/// One program per data directory: a second one on the same folder would free the first one's
/// locked room at its start and store over its visits. Held for the life of the object through
/// an advisory lock on "cuehall.lock" in the folder, which the system lets go when the process
/// ends in any way (a kill included), so a stale file never blocks a start.
class DataDirLock {
 public:
  static constexpr const char* FILE_NAME = "cuehall.lock";

  /// Takes the lock; throws std::runtime_error naming the process that holds it.
  explicit DataDirLock(const std::filesystem::path& dataDir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace Cuehall
