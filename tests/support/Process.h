#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error, interleaved
};

/// Runs `argv` (no shell), feeding `input` to its standard input, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "");

}  // namespace TestSupport
