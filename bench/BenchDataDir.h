#pragma once

#include <filesystem>
#include <string>

/// The data directory of one benchmark, "cuehall-bench-<name>" under the system's temporary
/// directory: made on the first call and kept between runs, so every run reads the same record.
inline std::filesystem::path BenchDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("cuehall-bench-" + name);
  std::filesystem::create_directories(dir);
  return dir;
}
