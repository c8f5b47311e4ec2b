#include "app/GameApp.h"

#include "app/DataDirLock.h"
#include "app/ScratchDir.h"
#include "app/ScriptDriver.h"
#include "app/SelfPlay.h"
#include "app/Sim.h"
#include "app/SimJobs.h"
#include "app/TableGame.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/net/WebClient.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/prefs/Preferences.h"
#include "framework/debugconsole/DebugConsole.h"
#include "framework/debugconsole/DebugConsolePanel.h"
#include "framework/scenes/SceneController.h"
#include "framework/util/Strings.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/StoreFailureNotice.h"
#include "framework/views/UIManager.h"
#include "platform/AppManager.h"
#include "platform/GameComponents.h"
#include "platform/ServerOperationChoice.h"
#include "engine/render/SdlLibrary.h"

#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>
#include <stdexcept>
#include <vector>

namespace Cuehall {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

/// The language of the run from the command line's request, else LANG, else English.
void ChooseLanguage(const std::string& requested) {
  Vorel::Strings::SetRequested(requested);
  const char* locale = std::getenv("LANG");
  Vorel::Strings::SetLanguage(Vorel::Strings::Choose(requested, "", locale ? locale : ""));
}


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

/// Throws when a window would open on no screen: SDL then quietly falls back to an invisible
/// offscreen window and the game looks hung. A video driver asked for by name is taken as given.
void RequireDisplay() {
  const Engine::SdlLibrary* sdl = Engine::Sdl();
  if (!sdl) throw std::runtime_error("SDL2 cannot be opened, and the window needs it (the log says why)");
  if (std::getenv("SDL_VIDEODRIVER")) return;
  const bool video = sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const char* driver = video ? sdl->SDL_GetCurrentVideoDriver() : nullptr;
  const bool invisible = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  if (!invisible) return;
  const char* display = std::getenv("DISPLAY");
  const std::string why = display && *display ? std::string("the display ") + display + " cannot be reached"
                                              : std::string("DISPLAY is not set");
  throw std::runtime_error("no display to open the window on (" + why + "); use --headless to run without a window");
}

/// Says on screen, once the game's views exist, that the preferences found at start-up could
/// not be read and were kept aside (the log has said so already).
void ShowKeptAsideNotice(const std::filesystem::path& aside) {
  UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
      Vorel::Strings::Get("notice.data_unreadable.title"),
      Vorel::Strings::Format("notice.data_unreadable.message", aside.filename().string()),
      [] { UIManager::GetInstance()->Disable<PopUpsOK>(); }));
}

bool RunHeadless(Engine::Runtime& runtime, int64_t frames, const BeforeFrame& beforeFrame) {
  for (int64_t frame = 0; frames == 0 || frame < frames; ++frame) {
    if (!beforeFrame()) break;
    // While a web request is on its way, a frame takes at least its game time in real time:
    // the network answers in real time, and a time-out counted in fast frames would end a wait
    // that a real player's game still has left.
    const Engine::WebClient* web = Engine::WebClient::Find();
    const bool waitingForNetwork = web && web->InFlight() > 0;
    const auto start = std::chrono::steady_clock::now();
    runtime.Frame(kHeadlessFrame);
    if (waitingForNetwork) {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(kHeadlessFrame));
    }
  }
  return true;
}

bool RunWindowed(Engine::Runtime& runtime, int64_t frames, const BeforeFrame& beforeFrame) {
  // One window for the whole process: loops that follow one another (self-play's games, each
  // in a fresh runtime) keep drawing into it.
  static std::shared_ptr<Engine::WindowTarget> window;
  if (!window) window = std::make_shared<Engine::WindowTarget>("cuehall");
  Engine::RenderSystem::Get().SetTarget(window);
  auto last = std::chrono::steady_clock::now();
  bool running = true;
  std::vector<Engine::InputEvent> events;  // kept across frames so its storage is reused
  // The game runs in whole frames of 1/60 s of game time, as it does headless, however long the
  // screen takes: with frames of one length the table's solver makes a shot out of its inputs
  // alone, so a recorded shot plays again exactly, here or on any other machine.
  double owed = 0.0;
  bool stopped = false;
  for (int64_t frame = 0; running && !stopped && (frames == 0 || frame < frames);) {
    SDL_Event event;
    const Engine::Viewport viewport = window->InputViewport();
    events.clear();
    while (Engine::Sdl()->SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      Engine::TranslateSdlEvent(event, viewport, events);
    }
    for (auto& e : events) Engine::InputSystem::Get().Queue(std::move(e));
    const auto now = std::chrono::steady_clock::now();
    owed += std::chrono::duration<double>(now - last).count();
    last = now;
    // Up to four frames catch up with a slow screen; beyond that the game slows down instead.
    int due = static_cast<int>((owed + 0.25 * kHeadlessFrame) / kHeadlessFrame);
    if (due > 4) {
      due = 4;
      owed = due * kHeadlessFrame;
    }
    if (due == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    owed -= due * kHeadlessFrame;
    for (int k = 0; k < due && (frames == 0 || frame < frames); ++k, ++frame) {
      if (!beforeFrame()) {
        stopped = true;
        break;
      }
      runtime.Frame(kHeadlessFrame);  // the render system presents
    }
  }
  Engine::RenderSystem::Get().SetTarget(nullptr);
  return running;
}

}  // namespace

bool RunFrameLoop(Engine::Runtime& runtime, bool headless, int64_t frames, const BeforeFrame& beforeFrame) {
  return headless ? RunHeadless(runtime, frames, beforeFrame) : RunWindowed(runtime, frames, beforeFrame);
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / "cuehall").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local" / "share" / "cuehall").string();
  }
  return (std::filesystem::current_path() / "cuehall-data").string();
}

void RegisterComponents() { RegisterGameComponents(); }


namespace {
/// `requested`, made ready, or a scratch folder that `scratch` removes later.
std::filesystem::path DataDirOrScratch(const std::string& requested, std::optional<ScratchDir>& scratch) {
  if (!requested.empty()) return PrepareDataDir(requested);
  scratch.emplace();
  return scratch->Path();
}
}  // namespace

int RunSim(const std::string& dataDir, bool describe, int jobs) {
  RegisterComponents();
  std::optional<ScratchDir> scratch;
  const std::filesystem::path dir = DataDirOrScratch(dataDir, scratch);
  if (jobs == 0) jobs = AvailableCores();
  if (jobs > 1 && !describe) {
    const int errors = RunSimJobs({.jobs = jobs, .dataDir = dir, .scratchData = scratch.has_value()}, STDIN_FILENO, std::cout);
    return errors == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  ShotSimulator simulator(dir, scratch.has_value());
  if (describe) {
    std::cout << simulator.Describe().dump() << std::endl;
    return EXIT_SUCCESS;
  }
  return simulator.Run(std::cin, std::cout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int RunSelfPlayCommand(const std::string& dataDir, const SelfPlayOptions& options, const std::string& language) {
  if (!options.headless) RequireDisplay();
  ChooseLanguage(language);
  RegisterComponents();
  std::optional<ScratchDir> scratch;
  const std::filesystem::path dir = DataDirOrScratch(dataDir, scratch);
  SelfPlayOptions scratchAware = options;
  scratchAware.scratchData = scratch.has_value();
  return RunSelfPlay(dir, scratchAware);
}

int RunGame(const AppOptions& options) {
  if (!options.headless) RequireDisplay();
  // The start-up puts the player's stored choice in force once his settings can be read.
  ChooseLanguage(options.language);
  // A window plays sound; a headless run only when CUEHALL_AUDIO=1 asks, then in step with it.
  Engine::AudioSystem::Configure({.openDevice = !options.headless, .paceFrames = options.headless});
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.dataDir = PrepareDataDir(options.dataDir);
  const DataDirLock lock(runtimeOptions.dataDir);  // before anything reads or writes the folder
  Engine::Runtime runtime(runtimeOptions);
  RegisterComponents();
  SetServerUrlOption(options.server);
  // Open the preferences now so that an unusable database is reported before anything runs.
  std::filesystem::path keptAside = runtime.Prefs().KeptAside();
  // A write-protected file opens for reading; the player hears at once that nothing will be saved.
  bool readOnly = runtime.Prefs().ReadOnly();
  std::optional<ScriptDriver> script;
  if (!options.script.empty()) script.emplace(ScriptDriver::FromFile(options.script));
  // A run that starts on the table plays stand-alone games against the computer, with the
  // shot controls over the table; any other first scene (by default the bootstrap's) is loaded.
  std::optional<TableGameSession> session;
  if (options.firstScene == "Table") {
    session.emplace(runtime);
    session->Start();
  } else {
    runtime.LoadSceneNow(options.firstScene);
  }
  // The notice waits for the first scene loaded after this one: loading a scene closes the open
  // views (the hall's does), and the notice must stay until the player presses OK.
  const bool noticeOnNextScene = !session && !keptAside.empty();
  const Engine::Connection noticeOnLoad = SceneController::OnSceneLoaded([&keptAside, &readOnly, &runtime](Engine::Scene&) {
    if (readOnly) {
      StoreFailureNotice::Show(runtime.Prefs().File(), "attempt to write a readonly database");
      readOnly = false;
    }
    if (keptAside.empty()) return;
    ShowKeptAsideNotice(keptAside);
    keptAside.clear();
  });
  Engine::Log().info("cuehall started (data in {})", runtimeOptions.dataDir.string());
  if (script) {
    script->screenshot = [](const std::string& path) {
      auto* renderer = Engine::RenderSystem::Find();
      return renderer && renderer->SaveScreenshot(path);
    };
  }
  if (options.headless && script && script->TakesPictures()) {
    Engine::RenderSystem::Get().SetDrawEveryFrame(false);  // drawn only when a picture is taken
    Engine::RenderSystem::Get().SetTarget(std::make_shared<Engine::OffscreenTarget>());
  }
  AppManager::ClearQuitRequest();
  if (options.debug) Vorel::DebugConsole::DebugConsole::SetEnabled(true);
  bool consoleOpen = !Vorel::DebugConsole::DebugConsole::Enabled();
  const BeforeFrame beforeFrame = [&] {
    if (AppManager::QuitRequested()) return false;
    if (session) session->BetweenFrames();
    if (!consoleOpen) {
      // The console lies over the views, under their root, once that exists.
      if (Engine::GameObject* uiRoot = UIManager::GetInstance()->GetUIRoot()) {
        Vorel::DebugConsole::DebugConsolePanel::Open(uiRoot->GetTransform());
        consoleOpen = true;
      }
    }
    if (!noticeOnNextScene && !keptAside.empty() && UIManager::GetInstance()->GetUIRoot()) {
      ShowKeptAsideNotice(keptAside);
      keptAside.clear();
    }
    return !script || script->Step(runtime);
  };
  RunFrameLoop(runtime, options.headless, options.frames, beforeFrame);
  if (script && script->Failed()) {
    std::cerr << "cuehall: " << script->Failure() << "\n";
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

}  // namespace Cuehall
