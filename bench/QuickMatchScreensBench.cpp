// Frames of the quick match's screens and of the testers' console, drawn offscreen at
// 1280 x 720 by the software renderer: the card carousel (its frame and six cards scaling as
// they move), the matching screen with its coins flying, the result with both panels, and the
// console open over a game with 40 lines of output in colour. Counters: draw_p50_ms /
// draw_p99_ms (the render step alone) and frame_p50_ms / frame_p99_ms (the whole frame).
// Target: p99 of a frame at most 4 ms. The carousel scrolls all the time (its worst case); with
// CUEHALL_BENCH_STILL set it stands still. With CUEHALL_BENCH_SHOT_DIR set, each screen is saved
// there as screen<n>.png before it is timed.
//
//   bench_QuickMatchScreensBench
#include "app/GameApp.h"
#include "app/TableGame.h"
#include "bench/BenchDataDir.h"
#include "data/GameDataManager.h"
#include "data/PrefsWrapper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "framework/debugconsole/DebugConsole.h"
#include "framework/debugconsole/DebugConsolePanel.h"
#include "framework/views/BGView.h"
#include "framework/views/UIManager.h"
#include "match/LoadingMatchView.h"
#include "match/MatchManager.h"
#include "match/SelectEightGameType.h"
#include "match/SettlementView.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

enum Screen { kCarousel, kMatching, kResult, kConsole };

/// Shows the screen; `each` runs before every measured frame (the carousel's scrolling).
void Show(Screen screen, Engine::Runtime& runtime, std::function<void(int)>& each) {
  UIManager& ui = *UIManager::GetInstance();
  auto card = std::make_shared<EightBallCardModel>(100, 1);
  MatchManager::GetInstance()->_EightBallCardModel = card;
  switch (screen) {
    case kCarousel: {
      runtime.LoadSceneNow("Hall");
      ui.Display<BGView>(std::make_shared<BGContent>());
      ui.Display<ChoiseModel>(std::make_shared<ChoiseModelContent>());
      auto* carousel = ui.FindUIView<SelectEightGameType>();
      if (std::getenv("CUEHALL_BENCH_STILL")) break;  // the carousel at rest instead
      each = [carousel](int i) {
        if (auto* scroll = carousel->_scrollRect.Get()) {
          scroll->SetHorizontalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.05f));
        }
      };
      break;
    }
    case kMatching:
      runtime.LoadSceneNow("Hall");
      ui.Display<BGView>(std::make_shared<BGContent>());
      ui.Display<LoadingMatchView>(std::make_shared<LoadMatchContent>());
      each = [](int i) {
        // The coins fly again every second; the screen's own 3 s would end the run.
        if (i % 60 == 30) {
          if (auto* view = UIManager::GetInstance()->FindDisplayUIView<LoadingMatchView>()) view->PlayAni();
        }
      };
      break;
    case kResult: {
      runtime.LoadSceneNow("Settlement");
      ui.Display<BGView>(std::make_shared<BGContent>());
      auto sheet = std::make_shared<SingleGameDataModel>();
      sheet->PlayerDatas[0] = {2, 1};
      sheet->PlayerDatas[GameDataManager::GetPlayerID()] = {7, 0};
      sheet->WinID = GameDataManager::GetPlayerID();
      ui.Display<SettlementView>(std::make_shared<SettlementContent>(sheet));
      break;
    }
    case kConsole: {
      Cuehall::SetUpTableGame(runtime, /*inGameView=*/true);
      Vorel::DebugConsole::DebugConsole::SetEnabled(true);
      auto* panel = Vorel::DebugConsole::DebugConsolePanel::Open(ui.GetUIRoot()->GetTransform());
      if (panel) {
        if (Engine::Transform* root = panel->GetTransform().Find("Root")) root->GetGameObject().SetActive(true);
      }
      auto& console = Vorel::DebugConsole::DebugConsole::Ins();
      for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) console.Warning(fmt::format("warning {} of the run", i));
        else if (i % 3 == 1) console.Error(fmt::format("error {} of the run", i));
        else console.Print(fmt::format("line {}: nothing to worry about", i));
      }
      each = [&console](int i) {
        if (i % 30 == 0) console.Print(fmt::format("<color=#56ccf2>tick</color> {}", i));
      };
      break;
    }
  }
}

void BM_QuickMatchScreen(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  Cuehall::RegisterComponents();
  Engine::RuntimeOptions options;
  options.dataDir = BenchDataDir("quickmatch");
  std::vector<double> draw;
  std::vector<double> frame;
  while (state.KeepRunningBatch(1)) {
    Engine::Runtime runtime(options);
    PrefsWrapper::BindService();
    GameDataManager::GetPlayerData()->id = 3;
    GameDataManager::GetPlayerMessage()->id = 3;
    Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
    renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
    std::function<void(int)> each = [](int) {};
    Show(screen, runtime, each);
    for (int i = 0; i < 40; ++i) runtime.Frame(1.0 / 60.0);  // transitions over, caches warm
    if (const char* dir = std::getenv("CUEHALL_BENCH_SHOT_DIR"); dir && *dir) {
      renderSystem.SaveScreenshot(fmt::format("{}/screen{}.png", dir, static_cast<int>(screen)));
    }
    double measured = 0.0;
    for (int i = 0; i < 150; ++i) {
      each(i);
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
  static const char* const names[] = {"card carousel", "matching screen", "result", "console over a game"};
  state.SetLabel(names[screen]);
}
BENCHMARK(BM_QuickMatchScreen)->DenseRange(0, 3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
