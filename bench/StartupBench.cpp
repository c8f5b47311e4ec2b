// Start-up of the real program, as a user or a script meets it: whole processes of `cuehall`,
// started and timed from here.
//
//   bench_StartupBench
//
// Figures (wall time per process, the mean over the benchmark's iterations):
//   Version:    `cuehall --version`, the cost of starting the program at all (the baseline);
//   SimOneLine: `echo '{"power":1}' | cuehall sim`, one shot from a cold start (target <= 20 ms);
//   SimTenBreaks: ten full-power breaks through one process, start-up included; its counter
//     sim_s_per_wall_s is the simulated seconds the lines report over the wall time (target
//     >= 1000), and startup_share the part of the wall time a bare start takes.
#include "bench/BenchProcess.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using BenchProcess::Run;
using BenchProcess::RunProgram;

std::filesystem::path Lines(const std::string& name, int count, const std::string& line) {
  const auto path = std::filesystem::temp_directory_path() / ("cuehall-bench-startup-" + name + ".jsonl");
  std::ofstream file(path);
  for (int i = 0; i < count; ++i) file << line << '\n';
  return path;
}

double MedianVersionSeconds() {
  std::vector<double> times;
  for (int i = 0; i < 11; ++i) times.push_back(RunProgram({"--version"}, "/dev/null").seconds);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_Version(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = RunProgram({"--version"}, "/dev/null");
    state.SetIterationTime(run.seconds);
  }
}
BENCHMARK(BM_Version)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SimOneLine(benchmark::State& state) {
  const auto input = Lines("one", 1, R"({"power":1})");
  for (auto _ : state) {
    const Run run = RunProgram({"sim"}, input);
    if (run.output.find("\"sim_seconds\"") == std::string::npos) state.SkipWithError("no answer from the simulator");
    state.SetIterationTime(run.seconds);
  }
}
BENCHMARK(BM_SimOneLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_SimTenBreaks(benchmark::State& state) {
  const auto input = Lines("ten", 10, R"({"break":true,"power":1})");
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    const Run run = RunProgram({"sim"}, input);
    state.SetIterationTime(run.seconds);
    wall += run.seconds;
    size_t lines = 0;
    for (size_t at = 0, end; (end = run.output.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
      const auto answer = nlohmann::json::parse(run.output.substr(at, end - at));
      simulated += answer.at("sim_seconds").get<double>();
    }
    if (lines != 10) state.SkipWithError("the simulator did not answer every line");
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
  state.counters["startup_share"] = MedianVersionSeconds() * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_SimTenBreaks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
