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
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double seconds = 0.0;
  std::string output;
};

/// Runs the program with `args`, standard input read from `input`, and collects its output.
Run RunProgram(const std::vector<std::string>& args, const std::filesystem::path& input) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(CUEHALL_BINARY));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, CUEHALL_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " CUEHALL_BINARY);
  }
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the program failed");
  return run;
}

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
