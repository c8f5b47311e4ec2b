/*
 * Turns the command line into one of three runs: shots from standard input, computer games against
 * the automatic human, or the game itself. The options are bound to local variables that the
 * parser fills in. After parsing, the subcommand that was named picks the function to call, and
 * without one the game runs. That function's return value becomes the exit code, and an exception
 * from it becomes one line on standard error and a failure code.
 */
#include "app/GameApp.h"
#include "app/SelfPlay.h"

#include "engine/core/Log.h"
#include "platform/ServerOperationChoice.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

/// A whole number of at least `least`, with the reason in words when the text is not one
/// (CLI11's own range check quotes the type's limits as 309-digit numbers).
template <class Int>
CLI::Validator WholeNumber(Int least) {
  const std::string description = std::to_string(least) + " or more";
  // The lambda holds its own copies of the limit and the text, because the option keeps the
  // validator after this function has returned.
  return CLI::Validator(
      [least, description](std::string& text) -> std::string {
        Int value{};
        const char* end = text.data() + text.size();
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc::result_out_of_range) return "'" + text + "' is too large";
        // Parsing stops at the first character that doesn't belong to the number, so "12x" leaves
        // `stop` before `end` and is refused. An empty text gives an error code, and so does "-1"
        // for an unsigned type.
        if (ec != std::errc() || stop != end) return "'" + text + "' is not a whole number";
        if (value < least) return "must be " + description + ", not " + text;
        return {};
      },
      description);
}

}  // namespace

int main(int argc, char** argv) {
  // CLI11 writes into the bound variables while parsing, so each one has to stay alive until
  // CLI11_PARSE is done.
  Cuehall::AppOptions options;
  CLI::App cli{"cuehall - 8-ball pool around shared racks"};
  cli.set_version_flag("--version", std::string("cuehall ") + CUEHALL_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window, with a fixed 1/60 s frame time");
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until quit)")
      ->check(WholeNumber<int64_t>(0));
  cli.add_option("--data-dir", options.dataDir, "Folder for the preferences database and caches");
  cli.add_option("--scene", options.firstScene, "First scene to load")->capture_default_str();
  cli.add_option("--server", options.server, "Web API address (http:// or https://); shared rooms on that server")
      ->check(CLI::Validator([](std::string& url) { return CheckServerUrl(url); }, "URL"));
  cli.add_flag("--debug", options.debug, "Show the testers' console (its floating button opens it)");
  cli.add_option("--script", options.script, "Automation script to play (one JSON object per line)")
      ->check(CLI::ExistingFile);
  const auto languages = CLI::IsMember({"en", "zh"});
  cli.add_option("--lang", options.language, "Language of the texts: en or zh (default: the settings' choice, else LANG)")
      ->check(languages);

  // The subcommands have variables of their own: `--data-dir` after `sim` fills `simDataDir` and
  // leaves the game's `options.dataDir` alone.
  bool describe = false;
  std::string simDataDir;
  CLI::App* sim = cli.add_subcommand("sim", "Play shots given as JSON lines on standard input");
  sim->add_flag("--describe", describe, "Print the table's geometry and starting rack as one JSON object");
  // The validator refuses anything below 1, so 0 after parsing means the option was not given, and
  // RunSim then takes the number of available cores.
  int simJobs = 0;
  sim->add_option("--jobs", simJobs, "Worker processes playing lines at once (default: one per available core)")
      ->check(WholeNumber<int>(1));
  sim->add_option("--data-dir", simDataDir, "Folder for the preferences the game reads (default: a temporary one)");

  Cuehall::SelfPlayOptions selfPlayOptions;
  std::string selfPlayDataDir;
  CLI::App* selfplay = cli.add_subcommand("selfplay", "The computer against the automatic human, game after game");
  selfplay->add_option("--games", selfPlayOptions.games, "Number of games")
      ->check(WholeNumber<int>(1))
      ->capture_default_str();
  selfplay->add_option("--seed", selfPlayOptions.seed, "Seed of the random sequence (one seed, the same games)")
      ->check(WholeNumber<uint64_t>(0))
      ->capture_default_str();
  selfplay->add_option("--computer-level", selfPlayOptions.computerLevel, "The computer's level: 1 (beginner) to 4 (the best)")
      ->check(CLI::Range(1, 4))
      ->capture_default_str();
  selfplay->add_option("--human-level", selfPlayOptions.humanLevel, "The automatic human's level, 1 to 4")
      ->check(CLI::Range(1, 4))
      ->capture_default_str();
  bool selfPlayHeadless = false;
  selfplay->add_flag("--headless", selfPlayHeadless, "Play without a window, as fast as possible");
  selfplay->add_option("--data-dir", selfPlayDataDir, "Folder for the preferences the game reads (default: a temporary one)");
  std::string selfPlayLanguage;
  selfplay->add_option("--lang", selfPlayLanguage, "Language of the texts: en or zh (default: LANG)")->check(languages);
  // The macro returns from main on a parse error and also after `--help` or `--version`, so
  // nothing below runs in those cases.
  CLI11_PARSE(cli, argc, argv);

  // Every failure below is said once, here.
  try {
    // Inside the try block, so that an exception from this check is reported like one from a run.
    Engine::CheckLogLevelSetting();
    if (sim->parsed()) return Cuehall::RunSim(simDataDir, describe, simJobs);
    if (selfplay->parsed()) {
      selfPlayOptions.headless = selfPlayHeadless;
      return Cuehall::RunSelfPlayCommand(selfPlayDataDir, selfPlayOptions, selfPlayLanguage);
    }
    return Cuehall::RunGame(options);
  } catch (const std::exception& e) {
    std::cerr << "cuehall: " << e.what() << "\n";
    return EXIT_FAILURE;
  }
}
