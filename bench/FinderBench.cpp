// Cost of one call of the shot finder (FindBall) on the real table scene, headless.
//
//   bench_FinderBench                                  all tables
//   bench_FinderBench --benchmark_filter=AfterTheBreak one table
//
// Each probe is three ray casts against the table, and FindBall tries the pockets of every ball
// of the shooter's group in turn until one has a clear pot, so the cost grows with the balls on
// the table that have none.
#include "app/GameApp.h"
#include "app/TableGame.h"
#include "bench/BenchDataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/events/EventDistribute.h"
#include "match/MatchManager.h"
#include "match/TopPelletManagement.h"
#include "pool/Ball.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/PocketTrigger.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::Ball;
using BallPoolCore::Pool::BasePlayer;
using BallPoolCore::Pool::BasePoolCue;
using BallPoolCore::Pool::PocketTrigger;
using BallPoolCore::Pool::TableManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kRadius = 0.28f;

std::filesystem::path DataDir() {
  static const std::filesystem::path dir = BenchDataDir("finder");
  return dir;
}

/// A headless game scene with the local player to shoot, on `stage`.
struct Table {
  Engine::Runtime runtime;

  explicit Table(BallSchedule stage, BallType localGroup = BallType::None)
      : runtime([] {
          Engine::RuntimeOptions options;
          options.dataDir = DataDir();
          return options;
        }()) {
    Cuehall::RegisterComponents();
    Engine::Random::InitState(1);
    Cuehall::PrepareTableGame(stage, localGroup);
    runtime.LoadSceneNow("Table");
  }

  void Start() {
    Cuehall::StartTableGame();
    runtime.Frame(kFrame);
  }

  /// The shot after the break: the finder's full search instead of the break's one-ball.
  void NextShot() {
    auto* controller = CoreBallPoolManager::GetInstance();
    controller->SetFirstFire(false);
    controller->NowPlayerID = LocalId();
    controller->HandleTurn();
  }

  /// Plays the full-power break and runs the frames until every ball has stopped.
  bool Break() {
    bool evaluated = false;
    const Reg::Callback watcher(this, "bench", [&](const Reg::AppEvent&) { evaluated = true; });
    Reg::EventDistribute::AddLintener(Reg::AppEventType::BALL_STOP_ROLL_END, watcher);
    CoreBallPoolManager::GetInstance()->NowPlayerCue()->FireWhiteBall(1.0f);
    for (int frame = 0; frame < 60 * 60 && !evaluated; ++frame) runtime.Frame(kFrame);
    Reg::EventDistribute::RemoveLister(Reg::AppEventType::BALL_STOP_ROLL_END, watcher);
    return evaluated;
  }

  /// Every object ball not listed goes off the table.
  void Layout(const std::vector<std::pair<int, glm::vec2>>& balls, glm::vec2 cueBall) {
    TableManager::GetInstance()->SetBalls(RackWithOnly(balls, kRadius));
    TableManager::GetInstance()->WhiteBall()->GetTransform().SetPosition(glm::vec3(cueBall.x, kRadius, cueBall.y));
    runtime.Frame(kFrame);
  }

  static int LocalId() { return MatchManager::GetInstance()->PlayerIDs().front(); }
};

/// Times FindBall for the local player and labels the run with the balls on the table and the
/// shot found.
void TimeFindBall(benchmark::State& state) {
  auto* controller = CoreBallPoolManager::GetInstance();
  BasePoolCue& cue = *controller->NowPlayerCue();
  const int id = Table::LocalId();
  Ball* ball = nullptr;
  PocketTrigger* pocket = nullptr;
  float power = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BasePlayer::FindBall(id, cue, ball, pocket, power));
  }
  const auto& balls = TableManager::GetInstance()->Balls();
  state.counters["object_balls"] = static_cast<double>(balls.size() - 1);
  state.SetLabel(ball ? "ball " + std::to_string(ball->ballIndex) + " -> " +
                            (pocket ? pocket->GetGameObject()->Name() : std::string("no clear pot"))
                      : std::string("no ball"));
}

/// The starting rack, not yet broken, asked for a later shot: no ball has a clear pot, so every
/// pocket of all fifteen balls is probed (the finder's worst case on a full table).
void BM_FindBallStartingRack(benchmark::State& state) {
  Table table(BallSchedule::SelectBallType);
  table.Start();
  table.NextShot();
  TimeFindBall(state);
}
BENCHMARK(BM_FindBallStartingRack)->Unit(benchmark::kMicrosecond);

/// The starting rack after a full-power break, open table (the same break every run).
void BM_FindBallAfterTheBreak(benchmark::State& state) {
  Table table(BallSchedule::OpenBall);
  table.Start();
  if (!table.Break()) {
    state.SkipWithError("the break never came to rest");
    return;
  }
  TopPelletManagement::SetBallSchedule(BallSchedule::SelectBallType);
  table.NextShot();
  TimeFindBall(state);
}
BENCHMARK(BM_FindBallAfterTheBreak)->Unit(benchmark::kMicrosecond);

/// A mid-game table: groups assigned, four solids, three stripes and the black left; the
/// shooter (solids) has to look past two of his balls before he finds a pot.
void BM_FindBallMidGame(benchmark::State& state) {
  Table table(BallSchedule::GoalBall, BallType::SmallBall);
  // Ball 2 hides behind a stripe, and a stripe sits on the way from ball 4 to its corner.
  table.Layout({{2, {0.0f, 0.0f}},
                {4, {-4.6f, -9.5f}},
                {6, {3.0f, -2.0f}},
                {7, {-2.5f, 6.5f}},
                {8, {0.5f, -6.0f}},
                {10, {0.0f, 2.0f}},
                {12, {-5.0f, -10.3f}},
                {14, {1.5f, -9.0f}}},
               {0.0f, 4.0f});
  table.Start();
  table.NextShot();
  TimeFindBall(state);
}
BENCHMARK(BM_FindBallMidGame)->Unit(benchmark::kMicrosecond);

}  // namespace
