// Drawing the table: one frame of the game scene ("Scenes/Game", with a cue aimed at the rack)
// drawn offscreen at 1280 x 720 by the software renderer, (a) with the balls at rest and (b)
// with every ball rolling. Counters: draw_p50_ms / draw_p99_ms (the render step alone) and
// frame_p50_ms / frame_p99_ms (the whole runtime frame: logic, physics and drawing).
// BM_GameFrameWithHud measures the same for the whole game with its HUD, BM_MenuScreenFrame for
// each menu screen (shop, missions, awards, profile, the two settings dialogs).
// Sound is on: an audio device (SDL_AUDIODRIVER=dummy where there is no sound card), the
// background music playing and every contact's cue through the audio manager.
// Target: a median frame under 4 ms on one core.
//
//   bench_RenderBench
#include "app/GameApp.h"
#include "app/TableGame.h"
#include "bench/BenchDataDir.h"
#include "data/GameDataManager.h"
#include "data/GameModelManager.h"
#include "data/PrefsWrapper.h"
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
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PoolComponents.h"
#include "screens/awards/AwardUIView.h"
#include "screens/missions/DailyUIView.h"
#include "screens/profile/SelfInfoDataViewUI.h"
#include "screens/settings/SettingLocalViewUI.h"
#include "screens/settings/SettingViewUI.h"
#include "screens/shop/ShopUIView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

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

}  // namespace

/// One menu screen as a player has it open: the shop, the daily missions (over the shipped task
/// table), the awards of a claim, the profile, and the two settings dialogs. The screen alone: the
/// backdrop behind the hall (BGView) is left out, so the figures are the screen's own. The same
/// counters as above, over 600 frames after the screen has settled.
void BM_MenuScreenFrame(benchmark::State& state) {
  const int screen = static_cast<int>(state.range(0));
  Cuehall::RegisterComponents();
  Engine::RuntimeOptions options;
  options.dataDir = DataDir();
  std::vector<double> draw;
  std::vector<double> frame;
  const char* label = "";
  while (state.KeepRunningBatch(1)) {
    Engine::Runtime runtime(options);
    Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
    renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    PrefsWrapper::BindService();
    auto* tasks = Vorel::TaskSystem::TaskManager::Ins();
    tasks->BindInterface(GameModelManager::GetInstance(), GameDataManager::GetInstance());
    tasks->Init();
    UIManager& ui = *UIManager::GetInstance();
    switch (screen) {
      case 0: ui.Display<ShopUIView>(std::make_shared<ShopContent>()), label = "shop"; break;
      case 1: ui.Display<DailyUIView>(std::make_shared<DailyContent>()), label = "daily missions"; break;
      case 2:
        ui.Display<AwardUIView>(std::make_shared<AwardContent>(RewardList{{3, 2}, {6, 1}})), label = "awards";
        break;
      case 3: ui.Display<SelfInfoDataViewUI>(std::make_shared<SelfInfoDataContent>()), label = "profile"; break;
      case 4: ui.Display<SettingLocalViewUI>(std::make_shared<SettingLocalContent>()), label = "hall settings"; break;
      default: ui.Display<SettingViewUI>(std::make_shared<SettingContent>()), label = "in-game settings"; break;
    }
    for (int i = 0; i < 90; ++i) runtime.Frame(1.0 / 60.0);  // fades and stars over, caches warm
    double measured = 0.0;
    for (int i = 0; i < 600; ++i) {
      const auto started = std::chrono::steady_clock::now();
      runtime.Frame(1.0 / 60.0);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      measured += seconds;
      frame.push_back(seconds * 1000.0);
      draw.push_back(renderSystem.LastFrame().milliseconds);
    }
    state.SetIterationTime(measured);
  }
  state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
  state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
  state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
  state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
  state.SetLabel(label);
}
BENCHMARK(BM_MenuScreenFrame)->DenseRange(0, 5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
