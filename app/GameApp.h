#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Cuehall {

struct AppOptions {
  bool headless = false;
  int64_t frames = 0;        ///< 0: until the window closes
  std::string dataDir;       ///< empty: the user's XDG data directory
  /// "Start" runs the bootstrap into the hall; "Game" plays stand-alone games on the table
  /// against the computer.
  std::string firstScene = "Start";
  std::string script;        ///< automation script (JSON lines); empty: none
  std::string server;        ///< web API address (http or https); empty: the setting, else offline
  std::string language;      ///< "en" or "zh"; empty: the stored choice, else LANG, else English
  /// The testers' console on screen (always so in debug builds).
  bool debug = false;
};

/// The user's data directory for cuehall ($XDG_DATA_HOME/cuehall or ~/.local/share/cuehall).
std::string DefaultDataDir();

/// Registers every component type the templates may name.
void RegisterComponents();

/// Runs before every frame; false ends the loop.
using BeforeFrame = std::function<bool()>;

/// Runs frames until `beforeFrame` says stop, `frames` frames have run (0: no limit) or the
/// window closes. Headless frames are exactly 1/60 s; in a window they take the real time and
/// the render system presents each one. Returns false when the player closed the window.
bool RunFrameLoop(Engine::Runtime& runtime, bool headless, int64_t frames, const BeforeFrame& beforeFrame);

/// Runs the game until it quits; returns the process exit code.
int RunGame(const AppOptions& options);

struct SelfPlayOptions;
/// `cuehall selfplay`: games between the computer and the automatic human, results to standard
/// output, texts in `language` ("en", "zh"; empty: LANG, else English). Exit code 0 when no game
/// hung.
int RunSelfPlayCommand(const std::string& dataDir, const SelfPlayOptions& options, const std::string& language = {});

/// `cuehall sim`: shots from standard input, results to standard output, played on `jobs` worker
/// processes (0: one per available core; 1: in this process). Exit code 0 when every line was
/// played, 1 when some line got an error.
int RunSim(const std::string& dataDir, bool describe, int jobs = 1);

}  // namespace Cuehall
