#pragma once

#include <cstdint>
#include <string>

namespace Cuehall {

struct AppOptions {
  bool headless = false;
  int64_t frames = 0;        ///< 0: until the window closes
  std::string dataDir;       ///< empty: the user's XDG data directory
  std::string firstScene = "Start";
  std::string script;        ///< automation script (JSON lines); empty: none
};

/// The user's data directory for cuehall ($XDG_DATA_HOME/cuehall or ~/.local/share/cuehall).
std::string DefaultDataDir();

/// Registers every component type the templates may name.
void RegisterComponents();

/// Runs the game until it quits; returns the process exit code.
int RunGame(const AppOptions& options);

/// `cuehall sim`: shots from standard input, results to standard output. Exit code 0 when every
/// line was played, 1 when some line got an error.
int RunSim(const std::string& dataDir, bool describe);

}  // namespace Cuehall
