// The table through the shot simulator's code path: a full-power break, and the feel figures.
//
//   bench_SimBench                      all figures
//   bench_SimBench --benchmark_filter=Break --benchmark_repetitions=5   median of 5 runs
//
// The feel figures and their bounds (each counter ending in _ok is 1 when its bound holds):
//   break: over many full-power breaks (cue-ball spots round the usual one and small aim
//     changes) the object balls travel >= 5 units on average and >= 2 of them end in the head
//     half (z > 0) on average; every break is at rest within 10 s of game time;
//   soft shot: a lone cue ball struck at power 0.13 travels 1.5-4 units;
//   spin: full spin at the edge of the spin disc gives omega*R/v <= 1.3 at the strike, and a
//     follow shot never leaves the cue ball faster than it arrived (from the cue, or at a ball).
// The soft shot and the spin are measured for every cue of the cue table.
#include "app/GameApp.h"
#include "app/Sim.h"
#include "app/TableGame.h"
#include "bench/BenchDataDir.h"
#include "data/GameModelManager.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "framework/events/EventDistribute.h"
#include "framework/events/ScopedListener.h"
#include "match/MatchManager.h"
#include "pool/BasePlayer.h"
#include "pool/BasePoolCue.h"
#include "pool/CoreBallPoolManager.h"
#include "pool/TableManager.h"
#include "pool/WhiteBall.h"
#include "wire/RoomBallModel.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using BallPoolCore::CoreBallPoolManager;
using BallPoolCore::Pool::BasePoolCue;
using BallPoolCore::Pool::TableManager;
using BallPoolCore::Pool::WhiteBall;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kRadius = 0.28f;
constexpr double kMaxShotSeconds = 60.0;

std::filesystem::path DataDir() {
  static const std::filesystem::path dir = BenchDataDir("sim");
  return dir;
}

/// Min, mean and max of a series, as counters "<name>_min", "_mean", "_max".
struct Spread {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  double sum = 0.0;
  int count = 0;
  void Add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
    sum += v;
    ++count;
  }
  double Mean() const { return count ? sum / count : 0.0; }
  void Report(benchmark::State& state, const std::string& name) const {
    state.counters[name + "_min"] = count ? min : 0.0;
    state.counters[name + "_mean"] = Mean();
    state.counters[name + "_max"] = count ? max : 0.0;
  }
};

/// One shot on the real table in a fresh headless game scene, as the simulator plays it, with
/// the cue ball's body in reach between frames and the cue's strength taken from any cue
/// template.
class TableShot {
 public:
  /// `rack`: the balls to lay out (absent: the starting rack); `isBreak`: the first shot of a game.
  TableShot(const std::optional<RoomBallModels>& rack, bool isBreak) {
    Engine::RuntimeOptions options;
    options.dataDir = DataDir();
    runtime_ = std::make_unique<Engine::Runtime>(options);
    // As the simulator sets a line up: the table scene on the opening stage, and a shot that is
    // not the break told so once the game has handed the shooter his turn.
    Engine::Random::InitState(1);
    Cuehall::PrepareTableGame(BallSchedule::OpenBall);
    runtime_->LoadSceneNow("Table");
    if (rack) Table().SetBalls(*rack);
    Cuehall::StartTableGame();
    runtime_->Frame(kFrame);
    if (!Controller().NowPlayerCue()) throw std::runtime_error("the game did not start (see the log)");
    if (!isBreak) {
      Controller().SetFirstFire(false);
      Controller().HandleTurn();
    }
  }

  TableManager& Table() { return *TableManager::GetInstance(); }
  CoreBallPoolManager& Controller() { return *CoreBallPoolManager::GetInstance(); }
  BasePoolCue& Cue() { return *Controller().NowPlayerCue(); }
  WhiteBall& White() { return *Table().WhiteBall(); }
  Engine::Rigidbody& WhiteBody() { return *White().GetRigidbody(); }

  /// The strength of the cue template at `resPath` in place of the shooter's own cue's.
  void UseCueOf(const std::string& resPath) {
    const nlohmann::json& cue = Engine::Resources::LoadJson(resPath);
    for (const auto& component : cue.at("components")) {
      if (component.value("type", "") != "BasePoolCue") continue;
      Cue()._power = component.value("_power", Cue()._power);
      Cue()._torqueForce = component.value("_torqueForce", Cue()._torqueForce);
    }
  }
  void PlaceCueBall(glm::vec2 p) { White().GetTransform().SetPosition(glm::vec3(p.x, kRadius, p.y)); }
  void Aim(glm::vec2 at) { Controller().NowPlayer()->AutoHandleTurn(glm::vec3(at.x, kRadius, at.y)); }
  void Spin(glm::vec2 hitPoint) {
    Reg::EventDistribute::DisposeEvent(Reg::AppEventType::CHANGE_WHITE_HIT_POINT, hitPoint);
  }

  /// Strikes; `afterStrike` runs at once, `eachFrame` after every frame until the controller
  /// has judged the shot. Returns the game time from the strike to the judgement (negative:
  /// never judged within a minute).
  double Fire(float power, const std::function<void()>& afterStrike = {}, const std::function<void()>& eachFrame = {}) {
    bool judged = false;
    const Reg::ScopedListener watcher(Reg::AppEventType::BALL_STOP_ROLL_END,
                                      Reg::Callback(this, "bench", [&](const Reg::AppEvent&) { judged = true; }));
    Cue().FirstBall = nullptr;
    const double firedAt = runtime_->GameTime();
    Cue().FireWhiteBall(power);
    if (afterStrike) afterStrike();
    while (!judged) {
      if (runtime_->GameTime() - firedAt > kMaxShotSeconds) return -1.0;
      runtime_->Frame(kFrame);
      if (eachFrame && !judged) eachFrame();
    }
    return runtime_->GameTime() - firedAt;
  }

 private:
  std::unique_ptr<Engine::Runtime> runtime_;
};

/// The cue templates of the cue table, by resource path.
std::vector<std::string> CuePaths() {
  Engine::RuntimeOptions options;
  options.dataDir = DataDir();
  Engine::Runtime runtime(options);
  std::vector<std::string> paths;
  for (const auto& cue : GameModelManager::CueModels()) paths.push_back(cue->resPath);
  return paths;
}

std::string ShortName(const std::string& resPath) {
  return resPath.substr(resPath.find_last_of('/') + 1);
}

/// A full-power break from the starting layout: wall time per shot and simulated seconds per
/// wall second, both with the scene set-up of the line (sim_s_per_wall_s) and for the frames
/// from the strike to the judgement alone (sim_s_per_wall_s_frames).
void BM_FullPowerBreak(benchmark::State& state) {
  Cuehall::RegisterComponents();
  Cuehall::ShotSimulator sim(DataDir());
  const nlohmann::json shot = {{"power", 1.0}};
  double simulated = 0.0;
  double wall = 0.0;
  double frames = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto out = sim.Play(shot);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (out.contains("error")) {
      state.SkipWithError(out["error"].get<std::string>().c_str());
      break;
    }
    simulated += out["sim_seconds"].get<double>();
    frames += sim.LastShotWallSeconds();
    benchmark::DoNotOptimize(out);
  }
  state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0.0;
  // The same without building the scene for the line: the strike to the judgement alone.
  state.counters["sim_s_per_wall_s_frames"] = frames > 0 ? simulated / frames : 0.0;
  state.counters["sim_s_per_break"] = state.iterations() ? simulated / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_FullPowerBreak)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Full-power breaks through the simulator from eight cue-ball spots in the breaker's area,
/// each aimed at the apex ball's centre and 0.03 and 0.06 units either side of it. Per break:
/// the mean distance the object balls left on the table moved from their rack spots (travel), how many
/// object balls ended in the head half (head_half) and the game time until the shot was
/// judged, which includes the second every ball must be slow for (rest_s); the same for the
/// usual break alone (cue ball on its starting spot, aimed at the apex's centre: usual_*).
void BM_BreakFeel(benchmark::State& state) {
  Cuehall::RegisterComponents();
  Cuehall::ShotSimulator sim(DataDir());
  std::map<int, glm::vec2> rackSpots;
  const auto table = sim.Describe();
  for (const auto& b : table["rack"]) {
    if (b["index"].get<int>() >= 1)
      rackSpots[b["index"].get<int>()] = {b["pos"]["x"].get<float>(), b["pos"]["z"].get<float>()};
  }
  const glm::vec2 apex = rackSpots.at(1);
  const glm::vec2 spots[] = {{0.0f, 5.6f}, {-0.5f, 5.6f}, {0.5f, 5.6f}, {-1.5f, 6.0f},
                             {1.5f, 6.0f}, {-3.0f, 6.5f}, {3.0f, 6.5f}, {0.0f, 8.0f}};
  const float aimOffsets[] = {-0.06f, -0.03f, 0.0f, 0.03f, 0.06f};
  Spread travel;
  Spread headHalf;
  Spread rest;
  Spread pocketed;
  int errors = 0;
  for (auto _ : state) {
    for (const glm::vec2 spot : spots) {
      for (const float offset : aimOffsets) {
        // Aim off the apex's centre by `offset` across the line to it.
        const glm::vec2 line = glm::normalize(apex - spot);
        const glm::vec2 aim = apex + glm::vec2(-line.y, line.x) * offset;
        const auto out = sim.Play(
            {{"power", 1.0}, {"cue_ball", {{"x", spot.x}, {"z", spot.y}}}, {"aim", {{"x", aim.x}, {"z", aim.y}}}});
        if (out.contains("error")) {
          ++errors;
          continue;
        }
        double sum = 0.0;
        int onTable = 0;
        int head = 0;
        for (const auto& b : out["rack"]) {
          const int index = b["index"].get<int>();
          if (index < 1 || b["pocketed"].get<bool>()) continue;
          const glm::vec2 end(b["pos"]["x"].get<float>(), b["pos"]["z"].get<float>());
          sum += glm::distance(end, rackSpots.at(index));
          ++onTable;
          if (end.y > 0.0f) ++head;
        }
        const double meanTravel = onTable ? sum / onTable : 0.0;
        travel.Add(meanTravel);
        headHalf.Add(head);
        rest.Add(out["sim_seconds"].get<double>());
        if (spot == spots[0] && offset == 0.0f) {
          state.counters["usual_travel_units"] = meanTravel;
          state.counters["usual_head_half"] = head;
          state.counters["usual_rest_s"] = out["sim_seconds"].get<double>();
        }
        pocketed.Add(static_cast<double>(out["pocketed"].size()));
      }
    }
  }
  travel.Report(state, "travel_units");
  headHalf.Report(state, "head_half");
  rest.Report(state, "rest_s");
  pocketed.Report(state, "pocketed");
  state.counters["breaks"] = travel.count;
  state.counters["errors"] = errors;
  // A break is chaotic: single breaks from nearby spots differ by a few units of travel and
  // balls in the head half, so those two bounds hold for the mean over all of them; every
  // break comes to rest in time.
  state.counters["break_ok"] = errors == 0 && travel.Mean() >= 5.0 && headHalf.Mean() >= 2.0 && rest.max <= 10.0;
}
BENCHMARK(BM_BreakFeel)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The softest shot (power 0.13) of a lone cue ball up the table, for every cue: how far the
/// ball travels.
void BM_SoftShot(benchmark::State& state) {
  Cuehall::RegisterComponents();
  RoomBallModels lone = RackWithOnly({}, kRadius);
  Spread soft;
  for (auto _ : state) {
    for (const std::string& cue : CuePaths()) {
      TableShot shot(lone, false);
      shot.UseCueOf(cue);
      shot.PlaceCueBall({0.0f, 8.0f});
      shot.Aim({0.0f, -5.0f});
      const glm::vec3 start = shot.White().GetTransform().Position();
      shot.Fire(BasePoolCue::MIN_POWER_SCALAR);
      const double units = glm::distance(shot.White().GetTransform().Position(), start);
      state.counters["soft_units_" + ShortName(cue)] = units;
      soft.Add(units);
    }
  }
  soft.Report(state, "soft_units");
  state.counters["soft_ok"] = soft.min >= 1.5 && soft.max <= 4.0;
}
BENCHMARK(BM_SoftShot)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Full spin at 16 points round the edge of the spin disc, at full and half power, for every
/// cue: omega*R/v at the strike (spin_ratio); the cue ball's highest speed after the strike
/// over its speed at the strike, while it meets nothing (free_speedup); and, struck at an
/// object ball 3.6 units away, its highest speed after the contact over its speed as it
/// arrived (follow_speedup). A speed-up above 1 is a follow shot that gained speed.
void BM_SpinFeel(benchmark::State& state) {
  Cuehall::RegisterComponents();
  Spread ratio;
  Spread freeSpeedup;
  Spread followSpeedup;
  for (auto _ : state) {
    for (const std::string& cue : CuePaths()) {
      double cueRatio = 0.0;
      for (const float power : {1.0f, 0.5f}) {
        for (int k = 0; k < 16; ++k) {
          const double a = 2.0 * std::numbers::pi * k / 16.0;
          const glm::vec2 hit(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
          {
            TableShot shot(RackWithOnly({}, kRadius), false);
            shot.UseCueOf(cue);
            shot.PlaceCueBall({0.0f, 10.0f});
            shot.Aim({0.0f, -5.0f});
            shot.Spin(hit);
            double launch = 0.0;
            double fastest = 0.0;
            bool free = true;
            shot.Fire(
                power,
                [&] {
                  launch = glm::length(shot.WhiteBody().Velocity());
                  const double r = glm::length(shot.WhiteBody().AngularVelocity()) * kRadius / launch;
                  ratio.Add(r);
                  cueRatio = std::max(cueRatio, r);
                },
                [&] {
                  free = free && !shot.White().HitWall;
                  if (free) fastest = std::max(fastest, static_cast<double>(glm::length(shot.WhiteBody().Velocity())));
                });
            freeSpeedup.Add(fastest / launch);
          }
          {
            TableShot shot(RackWithOnly({{9, {0.0f, 6.4f}}}, kRadius), false);
            shot.UseCueOf(cue);
            shot.PlaceCueBall({0.0f, 10.0f});
            shot.Aim({0.0f, 6.4f});
            shot.Spin(hit);
            double previous = 0.0;
            double arrived = -1.0;
            double fastest = 0.0;
            bool beforeCushion = true;
            shot.Fire(
                power, [&] { previous = glm::length(shot.WhiteBody().Velocity()); },
                [&] {
                  const double v = glm::length(shot.WhiteBody().Velocity());
                  if (arrived < 0.0) {
                    if (shot.Cue().FirstBall) arrived = previous;
                    previous = v;
                    return;
                  }
                  beforeCushion = beforeCushion && !shot.White().HitWall;
                  if (beforeCushion) fastest = std::max(fastest, v);
                });
            if (arrived > 0.0) followSpeedup.Add(fastest / arrived);
          }
        }
      }
      state.counters["spin_ratio_" + ShortName(cue)] = cueRatio;
    }
  }
  ratio.Report(state, "spin_ratio");
  freeSpeedup.Report(state, "free_speedup");
  followSpeedup.Report(state, "follow_speedup");
  state.counters["spin_ok"] = ratio.max <= 1.3 && freeSpeedup.max <= 1.0 && followSpeedup.max <= 1.0;
}
BENCHMARK(BM_SpinFeel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
