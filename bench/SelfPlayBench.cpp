// Whole games through self-play: the computer against the automatic human, 200 games.
//
//   bench_SelfPlayBench                                   200 games, seed 1
//   bench_SelfPlayBench --benchmark_filter=SelfPlay       the same
//
// Figures: games per minute of wall time, the share won by each side, shots per game, hung
// games (must be 0), and simulated seconds per wall second over the whole run.
#include "app/GameApp.h"
#include "app/SelfPlay.h"
#include "data/GameDataManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

namespace {

void BM_SelfPlay200Games(benchmark::State& state) {
  Cuehall::RegisterComponents();
  const auto dir = std::filesystem::temp_directory_path() / "cuehall-bench-selfplay";
  std::filesystem::create_directories(dir);
  constexpr int kGames = 200;
  for (auto _ : state) {
    std::ostringstream lines;
    Cuehall::SelfPlay selfPlay(dir, {.games = kGames, .seed = 1});
    const auto results = selfPlay.Run(lines);
    const auto summary = Cuehall::SelfPlay::Summary(results, 0.0);
    double wall = 0.0;
    {
      // The run's own clock is in the last line it printed.
      std::istringstream in(lines.str());
      std::string line, last;
      while (std::getline(in, line)) last = line;
      wall = nlohmann::json::parse(last)["wall_seconds"].get<double>();
    }
    int computer = 0;
    int human = 0;
    long shots = 0;
    double simulated = 0.0;
    for (const auto& r : results) {
      shots += r.shots;
      simulated += r.simSeconds;
      if (r.hung) continue;
      (r.winner == 0 ? computer : human) += 1;
    }
    const double games = static_cast<double>(results.size());
    state.counters["games"] = games;
    state.counters["games_per_min"] = wall > 0 ? games * 60.0 / wall : 0.0;
    state.counters["computer_won"] = games > 0 ? computer / games : 0.0;
    state.counters["human_won"] = games > 0 ? human / games : 0.0;
    state.counters["shots_per_game"] = games > 0 ? static_cast<double>(shots) / games : 0.0;
    state.counters["hung"] = summary["hung"].get<double>();
    state.counters["ended_on_black"] = summary["ended_on_black"].get<double>();
    state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0.0;
  }
}
BENCHMARK(BM_SelfPlay200Games)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
