// The table through the shot simulator's code path: a full-power break, and the feel figures.
//
//   bench_SimBench                      all figures
//   bench_SimBench --benchmark_filter=Break --benchmark_repetitions=5   median of 5 runs
#include "app/GameApp.h"
#include "app/Sim.h"
#include "bench/BenchDataDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

std::filesystem::path DataDir() {
  static const std::filesystem::path dir = BenchDataDir("sim");
  return dir;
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

/// Feel targets: all balls at rest within 10 s of a full-power break (time_to_rest_s), a soft
/// shot (power 0.13) rolls the cue ball 1.5-4 units (soft_shot_units), and the spread of the
/// rack after the break (mean distance of the object balls from the rack's centre).
void BM_FeelFigures(benchmark::State& state) {
  Cuehall::RegisterComponents();
  Cuehall::ShotSimulator sim(DataDir());
  nlohmann::json lone = nlohmann::json::array();
  for (int i = 1; i <= 15; ++i) lone.push_back({{"index", i}, {"pocketed", true}});
  lone.push_back({{"index", -1}, {"pocketed", false}, {"pos", {{"x", 0.0}, {"z", 5.6}}}});
  double rest = 0.0;
  double soft = 0.0;
  double spread = 0.0;
  for (auto _ : state) {
    const auto brk = sim.Play({{"power", 1.0}});
    rest = brk["sim_seconds"].get<double>();
    double sum = 0.0;
    int count = 0;
    for (const auto& b : brk["rack"]) {
      if (b["index"].get<int>() < 1 || b["pocketed"].get<bool>()) continue;
      const double dx = b["pos"]["x"].get<double>();
      const double dz = b["pos"]["z"].get<double>() + 6.57;
      sum += std::sqrt(dx * dx + dz * dz);
      ++count;
    }
    spread = count ? sum / count : 0.0;
    const auto softShot = sim.Play({{"break", false}, {"stage", 2}, {"rack", lone}, {"aim", {{"x", 0}, {"z", -5}}},
                                    {"power", 0.13}});
    soft = 5.6 - softShot["rack"][15]["pos"]["z"].get<double>();
  }
  state.counters["time_to_rest_s"] = rest;
  state.counters["soft_shot_units"] = soft;
  state.counters["rack_spread_units"] = spread;
}
BENCHMARK(BM_FeelFigures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
