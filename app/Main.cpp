#include "app/GameApp.h"
#include "app/SelfPlay.h"

#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  Cuehall::AppOptions options;
  CLI::App cli{"cuehall - 8-ball pool around shared racks"};
  cli.add_flag("--headless", options.headless, "Run without a window, with a fixed 1/60 s frame time");
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until quit)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", options.dataDir, "Folder for the preferences database and caches");
  cli.add_option("--scene", options.firstScene, "First scene to load")->capture_default_str();
  cli.add_option("--script", options.script, "Automation script to play (one JSON object per line)")
      ->check(CLI::ExistingFile);

  bool describe = false;
  std::string simDataDir;
  CLI::App* sim = cli.add_subcommand("sim", "Play shots given as JSON lines on standard input");
  sim->add_flag("--describe", describe, "Print the table's geometry and starting rack as one JSON object");
  sim->add_option("--data-dir", simDataDir, "Folder for the preferences the game reads (default: a temporary one)");

  Cuehall::SelfPlayOptions selfPlayOptions;
  std::string selfPlayDataDir;
  CLI::App* selfplay = cli.add_subcommand("selfplay", "The computer against the automatic human, game after game");
  selfplay->add_option("--games", selfPlayOptions.games, "Number of games")->check(CLI::PositiveNumber)->capture_default_str();
  selfplay->add_option("--seed", selfPlayOptions.seed, "Seed of the random sequence (one seed, the same games)")
      ->capture_default_str();
  bool selfPlayHeadless = false;
  selfplay->add_flag("--headless", selfPlayHeadless, "Play without a window, as fast as possible");
  selfplay->add_option("--data-dir", selfPlayDataDir, "Folder for the preferences the game reads (default: a temporary one)");
  CLI11_PARSE(cli, argc, argv);

  try {
    if (sim->parsed()) return Cuehall::RunSim(simDataDir, describe);
    if (selfplay->parsed()) {
      selfPlayOptions.headless = selfPlayHeadless;
      return Cuehall::RunSelfPlayCommand(selfPlayDataDir, selfPlayOptions);
    }
    return Cuehall::RunGame(options);
  } catch (const std::exception& e) {
    Engine::Log().critical("{}", e.what());
    std::cerr << "cuehall: " << e.what() << "\n";
    return EXIT_FAILURE;
  }
}
