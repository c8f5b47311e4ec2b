#include "app/GameApp.h"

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
  CLI11_PARSE(cli, argc, argv);

  try {
    return Cuehall::RunGame(options);
  } catch (const std::exception& e) {
    Engine::Log().critical("{}", e.what());
    std::cerr << "cuehall: " << e.what() << "\n";
    return EXIT_FAILURE;
  }
}
