// The hall with many stored rooms: every visit on the device adds a room and none is removed, so
// the hall must open and draw in the same time whatever the count. For 100, 10,000 and 100,000
// stored rooms (offline server, a fresh data directory each):
//   open_ms        wall time from asking for the new rooms to the list showing them: the frames
//                  of the offline server's one second of game time (drawn as fast as they go)
//                  and the frame of the answer
//   answer_ms      the frame in which the answer lands: the stored list read, the list filled
//   idle_p50/p99   frame time of the open hall (logic and drawing, offscreen 1280 x 720)
//   scroll_p50/p99 the same while the list scrolls from the top to the bottom over 5 s
//   rss_mb, rss_per_room_b  resident memory with the hall open, and its growth per stored room
//                  over the same hall with no stored list (after giving freed memory back)
// Targets: open within 1 s, p99 <= 4 ms, at most 1 KB per stored room.
//
// With CUEHALL_BENCH_SHOTS=DIR the list is saved half-way down and at the bottom.
//
//   bench_HallBench
//   taskset -c 2 bench_HallBench --benchmark_filter=Hall/100000
#include "app/GameApp.h"
#include "app/ScriptDriver.h"
#include "bench/BenchDataDir.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/ScrollRect.h"
#include "framework/views/UIManager.h"
#include "screens/hall/HallRoomListMono.h"
#include "screens/hall/HallUIView.h"
#include "server/LocalServerController.h"
#include "wire/RoomModel.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5))];
}

/// Resident memory in bytes, after handing freed memory back to the system.
double ResidentBytes() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  }
  return 0.0;
}

/// `count` stored rooms, a few of them played, finished or occupied, as the offline server keeps them.
std::string StoredRooms(int count) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int id = 0; id < count; ++id) {
    auto room = RoomModel::CreateOriginalModel(id);
    room->remindBall = 15 - id % 15;
    room->lastPlayerID = id % 3 == 0 ? -1 : 1000 + id % 7;
    room->mvpPlayerID = -1;
    room->state = id % 11 == 0 ? RoomModel::State::Over : RoomModel::State::Unlock;
    list.push_back(*room);
  }
  return list.dump();
}

std::deque<nlohmann::json> Login() {
  std::deque<nlohmann::json> ops;
  for (const char* line :
       {R"({"op": "wait", "seconds": 1.5})",
        R"({"op": "click", "path": "LoginViewUI/Root/Card/NameField"})", R"({"op": "wait", "seconds": 0.1})",
        R"({"op": "type", "text": "Mira Okafor"})", R"({"op": "wait", "seconds": 0.1})",
        R"({"op": "click", "path": "LoginViewUI/Root/Card/login"})", R"({"op": "wait", "seconds": 2.0})"}) {
    ops.push_back(nlohmann::json::parse(line));
  }
  return ops;
}

struct Timer {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  double Ms() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(); }
};

void BM_Hall(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  Cuehall::RegisterComponents();
  double baseline = 0.0;
  for (const bool stored : {false, true}) {
    const auto dir = BenchDataDir("hall-" + std::to_string(rooms));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::RuntimeOptions options;
    options.dataDir = dir;
    {
      Engine::Runtime runtime(options);
      if (stored) runtime.Prefs().SetString(LocalServerController::GetRoomList_Key, StoredRooms(rooms));
      Engine::RenderSystem& renderSystem = Engine::RenderSystem::Get();
      renderSystem.SetTarget(std::make_shared<Engine::OffscreenTarget>());
      runtime.LoadSceneNow("Start");
      // The login shows while the player has no name yet (the player record outlives a runtime).
      bool login = false;
      for (int i = 0; i < 180 && !login; ++i) {
        runtime.Frame(1.0 / 60.0);
        const Engine::GameObject* view = runtime.Find("LoginViewUI");
        login = view && view->ActiveInHierarchy();
      }
      Cuehall::ScriptDriver script(login ? Login() : std::deque<nlohmann::json>{nlohmann::json::parse(R"({"op": "wait", "seconds": 2.0})")},
                                   "login");
      for (int i = 0; i < 60 * 120 && script.Step(runtime); ++i) runtime.Frame(1.0 / 60.0);
      if (script.Failed()) {
        state.SkipWithError(script.Failure().c_str());
        return;
      }
      HallUIView* hall = UIManager::GetInstance()->FindDisplayUIView<HallUIView>();
      HallRoomListMono* list = hall ? hall->RoomListMono() : nullptr;
      if (!list) {
        state.SkipWithError("the hall is not open");
        return;
      }
      if (!stored) {
        baseline = ResidentBytes();
        renderSystem.SetTarget(nullptr);
        continue;
      }
      for (auto _ : state) {
        // Asked again, as a pull-to-refresh or a return from a visit does.
        list->SetRoomList({}, HallRoomListMono::Mode::New);
        const Timer open;
        hall->RefreshNewRoom();
        double answer = 0.0;
        int frames = 0;
        while (list->ShownRooms().empty() && frames < 600) {
          const Timer frame;
          runtime.Frame(1.0 / 60.0);
          answer = std::max(answer, frame.Ms());
          ++frames;
        }
        state.counters["open_ms"] = open.Ms();
        state.counters["answer_ms"] = answer;
        state.counters["shown_rooms"] = static_cast<double>(list->ShownRooms().size());
        state.counters["items"] = static_cast<double>(list->Items().size());
        for (int i = 0; i < 30; ++i) runtime.Frame(1.0 / 60.0);  // the overlay goes

        std::vector<double> idle;
        for (int i = 0; i < 300; ++i) {
          const Timer frame;
          runtime.Frame(1.0 / 60.0);
          idle.push_back(frame.Ms());
        }
        std::vector<double> scroll;
        auto* scrollRect = list->GetComponent<Engine::ScrollRect>();
        const char* shots = std::getenv("CUEHALL_BENCH_SHOTS");
        for (int i = 0; i <= 300; ++i) {
          scrollRect->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / 300.0f);
          scrollRect->StopMovement();
          const Timer frame;
          runtime.Frame(1.0 / 60.0);
          scroll.push_back(frame.Ms());
          if (shots && *shots && (i == 150 || i == 300)) {
            std::filesystem::create_directories(shots);
            renderSystem.SaveScreenshot((std::filesystem::path(shots) / ("hall-" + std::to_string(rooms) + "-scrolled-" +
                                                                         std::to_string(i / 3) + ".png"))
                                            .string());
          }
        }
        state.SetIterationTime(open.Ms() / 1000.0);
        state.counters["idle_p50_ms"] = Percentile(idle, 0.5);
        state.counters["idle_p99_ms"] = Percentile(idle, 0.99);
        state.counters["scroll_p50_ms"] = Percentile(scroll, 0.5);
        state.counters["scroll_p99_ms"] = Percentile(scroll, 0.99);
      }
      const double resident = ResidentBytes();
      state.counters["rss_mb"] = resident / (1024.0 * 1024.0);
      state.counters["rss_per_room_b"] = (resident - baseline) / rooms;
      renderSystem.SetTarget(nullptr);
    }
    std::filesystem::remove_all(dir);
  }
}
BENCHMARK(BM_Hall)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
