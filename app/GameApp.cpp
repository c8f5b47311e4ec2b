#include "app/GameApp.h"

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Cuehall {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

std::filesystem::path PrepareDataDir(const std::string& requested) {
  std::filesystem::path dir = requested.empty() ? DefaultDataDir() : requested;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw std::runtime_error("cannot use data directory " + dir.string() + ": " +
                             (ec ? ec.message() : "not a directory"));
  }
  return dir;
}

int RunHeadless(Engine::Runtime& runtime, const AppOptions& options) {
  for (int64_t frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    runtime.Frame(kHeadlessFrame);
  }
  return EXIT_SUCCESS;
}

int RunWindowed(Engine::Runtime& runtime, const AppOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
  }
  SDL_Window* window = SDL_CreateWindow("cuehall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    SDL_Quit();
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

  auto last = std::chrono::steady_clock::now();
  bool running = true;
  for (int64_t frame = 0; running && (options.frames == 0 || frame < options.frames); ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
    }
    const auto now = std::chrono::steady_clock::now();
    runtime.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 18, 52, 40, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Delay(16);
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return EXIT_SUCCESS;
}

}  // namespace

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / "cuehall").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local" / "share" / "cuehall").string();
  }
  return (std::filesystem::current_path() / "cuehall-data").string();
}

void RegisterComponents() { Engine::RegisterEngineComponents(); }

int RunGame(const AppOptions& options) {
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.dataDir = PrepareDataDir(options.dataDir);
  Engine::Runtime runtime(runtimeOptions);
  RegisterComponents();
  // Open the preferences now so that a broken database is reported before anything runs.
  runtime.Prefs();
  runtime.LoadSceneNow(options.firstScene);
  Engine::Log().info("cuehall started (data in {})", runtimeOptions.dataDir.string());
  return options.headless ? RunHeadless(runtime, options) : RunWindowed(runtime, options);
}

}  // namespace Cuehall
