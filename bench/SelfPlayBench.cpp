// Whole games through self-play: the computer against the automatic human, 200 games.
//
//   bench_SelfPlayBench                                   200 games, seed 1
//   bench_SelfPlayBench --benchmark_filter=SelfPlay       the same
//
// Figures: games per minute of wall time, the share won by each side, shots per game, hung
// games (must be 0), and simulated seconds per wall second over the whole run.
#include "app/GameApp.h"
#include "app/SelfPlay.h"
#include "bench/BenchDataDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

void BM_SelfPlay200Games(benchmark::State& state) {
  Cuehall::RegisterComponents();
  const auto dir = BenchDataDir("selfplay");
  constexpr int kGames = 200;
  for (auto _ : state) {
    std::ostringstream lines;
    Cuehall::SelfPlay selfPlay(dir, {.games = kGames, .seed = 1});
    const auto started = std::chrono::steady_clock::now();
    const auto results = selfPlay.Run(lines);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto summary = Cuehall::SelfPlay::Summary(results, wall);
    const double games = summary["games"].get<double>();
    const auto& wins = summary["wins"];
    const double computerWins = wins.contains("0") ? wins["0"].get<double>() : 0.0;
    const double hung = summary["hung"].get<double>();
    state.counters["games"] = games;
    state.counters["games_per_min"] = wall > 0 ? games * 60.0 / wall : 0.0;
    state.counters["computer_won"] = games > 0 ? computerWins / games : 0.0;
    state.counters["human_won"] = games > 0 ? (games - hung - computerWins) / games : 0.0;
    state.counters["shots_per_game"] = summary["average_shots"].get<double>();
    state.counters["hung"] = hung;
    state.counters["ended_on_black"] = summary["ended_on_black"].get<double>();
    state.counters["sim_s_per_wall_s"] = wall > 0 ? summary["sim_seconds"].get<double>() / wall : 0.0;
  }
}
BENCHMARK(BM_SelfPlay200Games)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
