// Drawing the table: one frame of the game scene ("Scenes/Game", with a cue aimed at the rack)
// drawn offscreen at 1280 x 720 by the software renderer, (a) with the balls at rest and (b)
// with every ball rolling. Counters: draw_p50_ms / draw_p99_ms (the render step alone) and
// frame_p50_ms / frame_p99_ms (the whole runtime frame: logic, physics and drawing).
// BM_GameFrameWithHud measures the same for the whole game with its HUD.
// BM_Screen times every screen as a player reaches it through the real start-up, the offline
// server and the automation ops (a fresh data directory each): the login, the hall with 50 rooms,
// the versus screen, the table in a visit (the computer's break under the in-game view), the
// pause menu, the result view, a pop-up over the hall, and the menu screens (the shop, the daily
// missions, the awards of a claim, the profile, the hall's and the in-game settings), and the
// quick match's screens (the card carousel scrolling all the time, the matching screen with its
// coins flying, the settlement, and the testers' console over a game with 40 lines of output in
// colour); the same counters, frames after the screen has settled. The versus screen is timed
// from the frame it opens in, its entry animation frame by frame included (entry_max_ms: the
// slowest frame of its first 0.7 s). Target: every screen's draw_p99_ms <= 4 on one core.
// With CUEHALL_BENCH_SHOTS=DIR each screen is also saved as DIR/<screen>.png after its frames,
// so that two builds can be compared pixel for pixel.
// Sound is on: an audio device (SDL_AUDIODRIVER=dummy where there is no sound card), the
// background music playing and every contact's cue through the audio manager.
// Target: a median frame under 4 ms on one core.
//
//   bench_RenderBench
//   taskset -c 2 bench_RenderBench --benchmark_filter=Screen      every screen, one core
#include "app/GameApp.h"
#include "app/ScriptDriver.h"
#include "app/TableGame.h"
#include "bench/BenchDataDir.h"
#include "data/ETaskCompletionCondition.h"
#include "data/GameDataManager.h"
#include "data/TaskManager.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioSystem.h"
#include "framework/audio/AudioManager.h"
#include "framework/views/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/prefs/Preferences.h"
#include "framework/views/PopUpsOK.h"
#include "framework/views/UIManager.h"
#include "match/MatchManager.h"
#include "match/LoadingMatchView.h"
#include "match/PZLSettlementUIView.h"
#include "match/SelectEightGameType.h"
#include "match/SettlementView.h"
#include "engine/ui/ScrollRect.h"
#include "framework/debugconsole/DebugConsole.h"
#include "framework/debugconsole/DebugConsolePanel.h"
#include "framework/views/BGView.h"
#include "data/GameDataManager.h"
#include "server/LocalServerController.h"
#include "wire/RoomModel.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PoolComponents.h"
#include "screens/ranking/RankingUIView.h"
#include "wire/RankUserDataModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

std::filesystem::path DataDir() {
  static const std::filesystem::path dir = BenchDataDir("render");
  return dir;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

/// Frame times of a screen, frame by frame: the whole frame's wall time and the drawing's.
struct FrameTimes {
  std::vector<double> draw;
  std::vector<double> frame;

  /// `frames` frames each iteration, `before(i)` ahead of frame i; the last one saved as `shot`.png.
  void Measure(benchmark::State& state, Engine::Runtime& runtime, Engine::RenderSystem& renderSystem, int frames,
               const std::string& shot, const std::function<void(int)>& before = {}) {
    for (auto _ : state) {
      for (int i = 0; i < frames; ++i) {
        if (before) before(i);
        const auto started = std::chrono::steady_clock::now();
        runtime.Frame(1.0 / 60.0);
        frame.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        draw.push_back(renderSystem.LastFrame().milliseconds);
      }
      state.SetIterationTime(1e-3 * std::accumulate(frame.end() - frames, frame.end(), 0.0));
    }
    // CUEHALL_BENCH_SHOTS=DIR keeps the last frame of each screen, to compare two builds.
    if (const char* shots = std::getenv("CUEHALL_BENCH_SHOTS"); shots && *shots) {
      std::filesystem::create_directories(shots);
      renderSystem.SaveScreenshot((std::filesystem::path(shots) / (shot + ".png")).string());
    }
  }

  void Report(benchmark::State& state, const std::string& label) const {
    state.counters["frames"] = static_cast<double>(frame.size());
    state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
    state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
    state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
    state.SetLabel(label);
  }
};

/// The game's cue, as a turn shows it: under the cue ball, aimed at the apex ball, with the
/// guide lines and the ghost ring placed the way the aiming code places them.
void AimCue(Engine::GameObject& white, Engine::GameObject& apex) {
  Engine::GameObject* cue = Engine::Instantiate("Cues/CueClassic", &white.GetTransform());
  Engine::Transform& t = cue->GetTransform();
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
  const glm::vec3 c = white.GetTransform().Position();
  const glm::vec3 target = apex.GetTransform().Position() + glm::vec3(0.15f, 0.0f, 0.0f);
  t.LookAt(target);
  const glm::vec3 f = glm::normalize(target - c);
  const glm::vec3 ghost = target - f * 0.56f;
  auto line = [&](const char* name, glm::vec3 a, glm::vec3 b) {
    if (Engine::Transform* child = t.Find(name)) {
      if (auto* renderer = child->GetGameObject().GetComponent<Engine::LineRenderer>()) {
        renderer->SetPositionCount(2);
        renderer->SetPosition(0, a);
        renderer->SetPosition(1, b);
      }
    }
  };
  line("LineIn", c, ghost);
  line("LineOut", apex.GetTransform().Position(), apex.GetTransform().Position() + glm::vec3(0.6f, 0.0f, -1.2f));
  line("LineWhite", ghost, ghost + glm::vec3(-0.45f, 0.0f, -0.2f));
  if (Engine::Transform* marker = t.Find("Ghost")) marker->SetPosition(ghost);
}

void BM_TableFrame(benchmark::State& state) {
  const bool rolling = state.range(0) != 0;
  Engine::AudioSystem::Configure({.openDevice = true});
  Engine::RegisterEngineComponents();
  BallPoolCore::Pool::RegisterPoolComponents();
  Engine::RuntimeOptions options;
  options.dataDir = DataDir();
  Engine::Runtime runtime(options);
  auto target = std::make_shared<Engine::OffscreenTarget>();
  Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
  renderSystem.SetTarget(target);
  runtime.LoadSceneNow("Table");
  Vorel::Audio::AudioManager::GetInstance()->Play(nullptr, 1001);

  Engine::GameObject* white = runtime.Find("WhiteBall");
  Engine::GameObject* apex = runtime.Find("Ball1");
  if (!white || !apex) {
    state.SkipWithError("the game scene has no WhiteBall or Ball1");
    return;
  }
  if (!rolling) AimCue(*white, *apex);

  struct Rolling {
    Engine::Rigidbody* body;
    glm::vec3 start;
  };
  std::vector<Rolling> balls;
  for (int n = 0; n <= 15; ++n) {
    Engine::GameObject* ball = runtime.Find(n == 0 ? "WhiteBall" : "Ball" + std::to_string(n));
    if (auto* body = ball ? ball->GetComponent<Engine::Rigidbody>() : nullptr) {
      balls.push_back({body, ball->GetTransform().Position()});
    }
  }
  // Every ball back to its place and off in its own direction, about as fast as after a break.
  auto kick = [&] {
    for (size_t i = 0; i < balls.size(); ++i) {
      Engine::Rigidbody* body = balls[i].body;
      body->SetKinematic(false);
      body->GetTransform().SetPosition(balls[i].start);
      const float angle = 2.4f * static_cast<float>(i);
      body->SetVelocity(glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * (3.0f + 0.2f * static_cast<float>(i)));
    }
  };
  if (rolling) kick();
  for (int i = 0; i < 10; ++i) runtime.Frame(1.0 / 60.0);  // caches warm

  std::vector<double> draw;
  std::vector<double> frame;
  int64_t count = 0;
  for (auto _ : state) {
    if (rolling && ++count % 90 == 0) kick();
    const auto started = std::chrono::steady_clock::now();
    runtime.Frame(1.0 / 60.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(seconds);
    frame.push_back(seconds * 1000.0);
    draw.push_back(renderSystem.LastFrame().milliseconds);
  }
  state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
  state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
  state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
  state.counters["renderers"] = renderSystem.LastFrame().renderers;
  state.SetLabel(rolling ? "all balls rolling" : "balls at rest, cue aimed");
}
BENCHMARK(BM_TableFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

/// The whole game as a player sees it: the table scene with its controller, the in-game view of a
/// visit (scoreboard, shot controls, counters, prop bar, foul tip, turn banner) and the human's turn, (a) waiting for the shot and (b) during a
/// full-power break until the balls stop. The same counters as above.
void BM_GameFrameWithHud(benchmark::State& state) {
  const bool breaking = state.range(0) != 0;
  Cuehall::RegisterComponents();
  Engine::RuntimeOptions options;
  options.dataDir = DataDir();
  std::vector<double> draw;
  std::vector<double> frame;
  while (state.KeepRunningBatch(1)) {
    Engine::Runtime runtime(options);
    Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
    renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    Cuehall::SetUpTableGame(runtime, /*inGameView=*/true);
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0 / 60.0);  // the turn begins, caches warm
    auto* controller = BallPoolCore::CoreBallPoolManager::FindLive();
    if (breaking) {
      auto* cue = controller ? controller->NowPlayerCue() : nullptr;
      if (!cue) {
        state.SkipWithError("the game did not start");
        return;
      }
      cue->FireWhiteBall(1.0f);
    }
    double measured = 0.0;
    for (int i = 0; i < 600; ++i) {
      if (breaking && controller->GameState() != BallPoolCore::CoreBallPoolManager::State::ROLLING) break;
      const auto started = std::chrono::steady_clock::now();
      runtime.Frame(1.0 / 60.0);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      measured += seconds;
      frame.push_back(seconds * 1000.0);
      draw.push_back(renderSystem.LastFrame().milliseconds);
    }
    state.SetIterationTime(measured);
  }
  state.counters["frames"] = static_cast<double>(frame.size());
  state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
  state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
  state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
  state.SetLabel(breaking ? "full-power break, HUD on" : "human's turn, HUD on");
}
BENCHMARK(BM_GameFrameWithHud)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// The screens of BM_Screen, by argument.
enum class ScreenCase {
  Login, Hall, Versus, TableInVisit, Pause, Result, PopUp,
  Shop, Missions, Awards, Profile, HallSettings, GameSettings,
  Carousel, Matching, Settlement, Console
};

const char* ScreenName(ScreenCase c) {
  switch (c) {
    case ScreenCase::Login: return "login";
    case ScreenCase::Hall: return "hall_50_rooms";
    case ScreenCase::Versus: return "versus";
    case ScreenCase::TableInVisit: return "table_in_visit";
    case ScreenCase::Pause: return "pause_menu";
    case ScreenCase::Result: return "result";
    case ScreenCase::PopUp: return "popup_over_hall";
    case ScreenCase::Shop: return "shop";
    case ScreenCase::Missions: return "daily_missions";
    case ScreenCase::Awards: return "awards";
    case ScreenCase::Profile: return "profile";
    case ScreenCase::HallSettings: return "hall_settings";
    case ScreenCase::GameSettings: return "in_game_settings";
    case ScreenCase::Carousel: return "card_carousel";
    case ScreenCase::Matching: return "matching";
    case ScreenCase::Settlement: return "settlement";
    case ScreenCase::Console: return "console_over_game";
  }
  return "?";
}

std::deque<nlohmann::json> Ops(std::initializer_list<const char*> lines) {
  std::deque<nlohmann::json> ops;
  for (const char* line : lines) ops.push_back(nlohmann::json::parse(line));
  return ops;
}

/// The way to each screen from a plain start, as automation ops.
std::deque<nlohmann::json> WayTo(ScreenCase c) {
  std::deque<nlohmann::json> ops = Ops({R"({"op": "wait_view", "view": "LoginViewUI"})", R"({"op": "wait", "seconds": 1.5})"});
  if (c == ScreenCase::Login) return ops;
  for (auto& op : Ops({R"({"op": "click", "path": "LoginViewUI/Root/Card/NameField"})", R"({"op": "wait", "seconds": 0.1})",
                       R"({"op": "type", "text": "Mira Okafor"})", R"({"op": "wait", "seconds": 0.1})",
                       R"({"op": "click", "path": "LoginViewUI/Root/Card/login"})", R"({"op": "wait", "seconds": 2.0})"})) {
    ops.push_back(op);
  }
  if (c == ScreenCase::Hall || c == ScreenCase::PopUp || c == ScreenCase::Settlement) return ops;
  // The menu screens, from the hall.
  const auto then = [&ops](std::initializer_list<const char*> lines) {
    for (auto& op : Ops(lines)) ops.push_back(op);
    return ops;
  };
  switch (c) {
    case ScreenCase::Shop:
      return then({R"({"op": "click", "path": "HallUIView/Root/topPanel/SelfInformation/moneyPanel/Coin"})",
                   R"({"op": "wait_view", "view": "ShopUIView"})", R"({"op": "wait", "seconds": 0.6})"});
    case ScreenCase::Missions:
    case ScreenCase::Awards:
      then({R"({"op": "click", "path": "HallUIView/Root/buttonpanel/Task"})", R"({"op": "wait_view", "view": "DailyUIView"})",
            R"({"op": "wait", "seconds": 0.6})"});
      if (c == ScreenCase::Missions) return ops;
      // The awards: see BM_Screen (a second start, whose check-in is done).
      return then({R"({"op": "click", "path": "DailyUIView/Root/bottomPanel/Playbtn"})",
                   R"({"op": "wait_view", "view": "AwardUIView"})", R"({"op": "wait", "seconds": 1.2})"});
    case ScreenCase::Profile:
      return then({R"({"op": "click", "path": "HallUIView/Root/topPanel/SelfInformation/infoView"})",
                   R"({"op": "wait_view", "view": "SelfInfoDataViewUI"})", R"({"op": "wait", "seconds": 0.6})"});
    case ScreenCase::HallSettings:
      return then({R"({"op": "click", "path": "HallUIView/Root/topPanel/Setting"})",
                   R"({"op": "wait_view", "view": "SettingLocalViewUI"})", R"({"op": "wait", "seconds": 0.6})"});
    case ScreenCase::Carousel:
    case ScreenCase::Matching:
      then({R"({"op": "click", "path": "HallUIView/Root/buttonpanel/QuickMatch"})",
            R"({"op": "wait_view", "view": "SelectEightGameType"})", R"({"op": "wait", "seconds": 0.8})"});
      if (c == ScreenCase::Carousel) return ops;
      return then({R"({"op": "click", "path": "SelectEightGameType/Panel/Scroll/Viewport/Content/Card1"})",
                   R"({"op": "wait_view", "view": "LoadingMatchView"})", R"({"op": "wait", "seconds": 0.3})"});
    default:
      break;
  }
  ops.push_back(nlohmann::json::parse(R"({"op": "enter_room", "expect": "enter"})"));
  ops.push_back(nlohmann::json::parse(R"({"op": "wait_view", "view": "LoadMatchUIView"})"));
  if (c == ScreenCase::Versus) return ops;
  ops.push_back(nlohmann::json::parse(R"({"op": "wait_scene", "scene": "Game"})"));
  ops.push_back(nlohmann::json::parse(R"({"op": "wait", "seconds": 1.0})"));
  if (c == ScreenCase::TableInVisit || c == ScreenCase::Result || c == ScreenCase::Console) return ops;
  ops.push_back(nlohmann::json::parse(R"({"op": "click", "path": "GameMainUIViewNew/BG/Pause"})"));
  ops.push_back(nlohmann::json::parse(R"({"op": "wait_view", "view": "SuspendUI"})"));
  ops.push_back(nlohmann::json::parse(R"({"op": "wait", "seconds": 0.6})"));
  if (c == ScreenCase::GameSettings) {
    ops.push_back(nlohmann::json::parse(R"({"op": "click", "path": "SuspendUI/Root/Card/Setting"})"));
    ops.push_back(nlohmann::json::parse(R"({"op": "wait_view", "view": "SettingViewUI"})"));
    ops.push_back(nlohmann::json::parse(R"({"op": "wait", "seconds": 0.6})"));
  }
  return ops;
}

/// `count` fresh rooms as the offline server stores them.
std::string StoredRooms(int count) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int id = 0; id < count; ++id) {
    auto room = RoomModel::CreateOriginalModel(id);
    room->remindBall = 15 - id % 15;
    room->mvpPlayerID = -1;
    list.push_back(*room);
  }
  return list.dump();
}

void BM_Screen(benchmark::State& state) {
  const auto screen = static_cast<ScreenCase>(state.range(0));
  const char* name = ScreenName(screen);
  Cuehall::RegisterComponents();
  const auto dir = BenchDataDir(std::string("screen-") + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Engine::RuntimeOptions options;
  options.dataDir = dir;
  FrameTimes times;
  // The awards need a mission to claim: the daily check-in, which a start counts once the player
  // is known, so it is counted as a later start would after the first login.
  std::deque<nlohmann::json> way = WayTo(screen == ScreenCase::Awards ? ScreenCase::Hall : screen);
  {
    Engine::Runtime runtime(options);
    runtime.Prefs().SetString(LocalServerController::GetRoomList_Key, StoredRooms(50));
    Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
    renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    runtime.LoadSceneNow("Start");
    Cuehall::ScriptDriver script(std::move(way), name);
    for (int i = 0; i < 60 * 120 && script.Step(runtime); ++i) runtime.Frame(1.0 / 60.0);
    if (script.Failed()) {
      state.SkipWithError(script.Failure().c_str());
      return;
    }
    if (screen == ScreenCase::Awards) {
      Vorel::TaskSystem::TaskManager::Ins()->Trigger(Task::Online);
      Cuehall::ScriptDriver claim(
          Ops({R"({"op": "click", "path": "HallUIView/Root/buttonpanel/Task"})", R"({"op": "wait_view", "view": "DailyUIView"})",
               R"({"op": "wait", "seconds": 0.6})", R"({"op": "click", "path": "DailyUIView/Root/bottomPanel/Playbtn"})",
               R"({"op": "wait_view", "view": "AwardUIView"})", R"({"op": "wait", "seconds": 1.2})"}),
          name);
      for (int i = 0; i < 60 * 120 && claim.Step(runtime); ++i) runtime.Frame(1.0 / 60.0);
      if (claim.Failed()) {
        state.SkipWithError(claim.Failure().c_str());
        return;
      }
    }
    if (screen == ScreenCase::Result) {
      UIManager::GetInstance()->Display<PZLSettlementUIView>(std::make_shared<PZLSettlementContent>(
          GameDataManager::GetPlayerMessage(), MatchManager::CreateAiPlayerMessage(), 4, 3));
      for (int i = 0; i < 120; ++i) runtime.Frame(1.0 / 60.0);
    }
    if (screen == ScreenCase::PopUp) {
      UIManager::GetInstance()->Display<PopUpsOK>(std::make_shared<PopUpsOKContent>(
          "Notice", "The room is being played by someone else. Please wait.", [] {}));
      for (int i = 0; i < 30; ++i) runtime.Frame(1.0 / 60.0);
    }
    // Runs before every timed frame: what keeps the screen moving.
    std::function<void(int)> each = [](int) {};
    if (screen == ScreenCase::Carousel) {
      // Scrolled all the time, its worst case: every card changes size every frame.
      if (auto* carousel = UIManager::GetInstance()->FindDisplayUIView<SelectEightGameType>()) {
        Engine::Ref<Engine::ScrollRect> scroll = carousel->_scrollRect;
        each = [scroll](int i) {
          if (auto* rect = scroll.Get()) rect->SetHorizontalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.05f));
        };
      }
    }
    if (screen == ScreenCase::Matching) {
      each = [](int i) {
        // The coins fly again every second; the screen's own 3 s would end the run.
        if (i % 60 == 30) {
          if (auto* view = UIManager::GetInstance()->FindDisplayUIView<LoadingMatchView>()) view->PlayAni();
        }
      };
    }
    if (screen == ScreenCase::Settlement) {
      runtime.LoadSceneNow("Settlement");
      UIManager& ui = *UIManager::GetInstance();
      ui.Display<BGView>(std::make_shared<BGContent>());
      MatchManager::GetInstance()->_EightBallCardModel = std::make_shared<EightBallCardModel>(100, 1);
      auto sheet = std::make_shared<SingleGameDataModel>();
      sheet->PlayerDatas[0] = {2, 1};
      sheet->PlayerDatas[GameDataManager::GetPlayerID()] = {7, 0};
      sheet->WinID = GameDataManager::GetPlayerID();
      ui.Display<SettlementView>(std::make_shared<SettlementContent>(sheet));
      for (int i = 0; i < 120; ++i) runtime.Frame(1.0 / 60.0);
    }
    if (screen == ScreenCase::Console) {
      Vorel::DebugConsole::DebugConsole::SetEnabled(true);
      auto* panel = Vorel::DebugConsole::DebugConsolePanel::Open(UIManager::GetInstance()->GetUIRoot()->GetTransform());
      if (panel) {
        if (Engine::Transform* root = panel->GetTransform().Find("Root")) root->GetGameObject().SetActive(true);
      }
      auto& console = Vorel::DebugConsole::DebugConsole::Ins();
      for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) console.Warning(fmt::format("warning {} of the run", i));
        else if (i % 3 == 1) console.Error(fmt::format("error {} of the run", i));
        else console.Print(fmt::format("line {}: nothing to worry about", i));
      }
      for (int i = 0; i < 30; ++i) runtime.Frame(1.0 / 60.0);
      each = [&console](int i) {
        if (i % 30 == 0) console.Print(fmt::format("<color=#56ccf2>tick</color> {}", i));
      };
    }
    // The versus screen hands over to the table after a second: every frame it shows until
    // then is timed, from the one it opens in (its entry animation included).
    times.Measure(state, runtime, renderSystem, screen == ScreenCase::Versus ? 50 : 300, name, each);
    renderSystem.SetTarget(nullptr);
  }
  std::filesystem::remove_all(dir);
  times.Report(state, name);
  const std::vector<double>& frame = times.frame;
  if (screen == ScreenCase::Versus && !frame.empty()) {
    state.counters["first_frame_ms"] = frame.front();
    state.counters["entry_max_ms"] = *std::max_element(frame.begin(), frame.begin() + std::min<size_t>(frame.size(), 42));
  }
}
// The awards first: the task system is made once a process and a start after other starts in
// the same process does not count its daily check-in, which the awards case claims.
BENCHMARK(BM_Screen)->Arg(static_cast<int>(ScreenCase::Awards))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen)
    ->DenseRange(0, 8)
    ->DenseRange(10, 16)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);


// The ranking screen over the hall with a full answer: 50 players in its scrolling list, the
// player's own place (past the top) pinned under it. Same counters as BM_Screen; target
// frame_p99_ms <= 4 on one core.
void BM_RankingScreen(benchmark::State& state) {
  Cuehall::RegisterComponents();
  const auto dir = BenchDataDir("screen-ranking");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Engine::RuntimeOptions options;
  options.dataDir = dir;
  FrameTimes times;
  {
    Engine::Runtime runtime(options);
    Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
    renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    runtime.LoadSceneNow("Start");
    Cuehall::ScriptDriver script(WayTo(ScreenCase::Hall), "ranking");
    for (int i = 0; i < 60 * 120 && script.Step(runtime); ++i) runtime.Frame(1.0 / 60.0);
    if (script.Failed()) {
      state.SkipWithError(script.Failure().c_str());
      return;
    }
    RankUserList ranking;
    for (int32_t place = 1; place <= 50; ++place) {
      auto entry = std::make_shared<RankUserDataModel>();
      entry->UserId = 100 + place;
      entry->Name = "Player " + std::to_string(place);
      entry->Score = 600 - 11 * place;
      entry->Ranking = place;
      ranking.lists.push_back(entry);
    }
    ranking.user = std::make_shared<RankUserDataModel>(RankUserDataModel{7, "Mira Okafor", "", 12, 87});
    UIManager::GetInstance()->Display<RankingUIView>(std::make_shared<RankingContent>(ranking, 7));
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0 / 60.0);
    times.Measure(state, runtime, renderSystem, 300, "ranking");
    renderSystem.SetTarget(nullptr);
  }
  std::filesystem::remove_all(dir);
  times.Report(state, "ranking");
}
BENCHMARK(BM_RankingScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
