#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error, interleaved
};

/// Runs `argv` (no shell), feeding `input` to its standard input, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "");

/// Writes `script` to `scriptFile` and plays it in the game `binary`, headless, on `dataDir`, for
/// at most `frames` frames; `options` go on the command line after those.
ProcessResult PlayScript(const std::string& binary, const std::filesystem::path& scriptFile, const std::string& script,
                         const std::filesystem::path& dataDir, int frames,
                         const std::vector<std::string>& options = {});

}  // namespace TestSupport
