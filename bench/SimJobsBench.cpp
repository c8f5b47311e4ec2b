// The simulator across cores: one run of `cuehall sim` playing the same random shots with one
// worker and with several, whole processes started from here.
//
//   bench_SimJobsBench
//
// Figures, per worker count (1, 2, 4, 8 and one per available core, those within the cores):
//   shots_per_s: lines answered per wall second, start-up included;
//   same_as_serial: 1 when the output is byte for byte that of --jobs 1 (it must be).
// Targets on a 15-core machine: >= 2,000 shots/s on one core, >= 20,000 with --jobs 15.
#include "app/SimJobs.h"
#include "bench/BenchProcess.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr int kShots = 2000;

// Breaks from anywhere in the breaker's area and open-table shots at any point of the bed, with
// any power the slider gives and any spin in the disc. One seed, the same shots.
const std::filesystem::path& Shots() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "cuehall-bench-simjobs.jsonl";
    std::mt19937 random(20270102);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::ofstream out(file);
    for (int i = 0; i < kShots; ++i) {
      nlohmann::json shot;
      shot["power"] = 0.13 + 0.87 * unit(random);
      const double angle = 2.0 * std::numbers::pi * unit(random);
      const double reach = std::sqrt(unit(random));
      shot["spin"] = {{"x", reach * std::cos(angle)}, {"y", reach * std::sin(angle)}};
      if (i % 2 == 0) {
        shot["cue_ball"] = {{"x", -4.5 + 9.0 * unit(random)}, {"z", 6.0 + 4.5 * unit(random)}};
        shot["aim"] = {{"x", -0.5 + unit(random)}, {"z", -5.6}};
      } else {
        shot["break"] = false;
        shot["stage"] = 2;
        shot["aim"] = {{"x", -5.0 + 10.0 * unit(random)}, {"z", -10.5 + 21.0 * unit(random)}};
      }
      out << shot.dump() << '\n';
    }
    return file;
  }();
  return path;
}

const std::string& SerialOutput() {
  static const std::string output = BenchProcess::RunProgram({"sim", "--jobs", "1"}, Shots()).output;
  return output;
}

void BM_SimJobs(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  double wall = 0.0;
  bool same = true;
  for (auto _ : state) {
    const auto run = BenchProcess::RunProgram({"sim", "--jobs", jobs}, Shots());
    state.SetIterationTime(run.seconds);
    wall += run.seconds;
    same = same && run.output == SerialOutput();
  }
  state.counters["shots_per_s"] = kShots * static_cast<double>(state.iterations()) / wall;
  state.counters["same_as_serial"] = same ? 1 : 0;
  if (!same) state.SkipWithError("the output differs from --jobs 1");
}

void WorkerCounts(benchmark::internal::Benchmark* bench) {
  const int cores = Cuehall::AvailableCores();
  for (int jobs : {1, 2, 4, 8}) {
    if (jobs < cores) bench->Arg(jobs);
  }
  bench->Arg(cores);
}
BENCHMARK(BM_SimJobs)->Apply(WorkerCounts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
