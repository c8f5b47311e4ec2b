// The physics world on the table's heaviest job: a full-power break of a standard rack, run
// until every ball rests. "sim_s_per_wall_s" is the figure to watch (target: 2000 or more on
// one core); "rest_s" is when the last ball stopped, in game time.

#include "engine/physics/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Engine::Physics;

constexpr double kRadius = 0.28;
constexpr double kStep = 0.02;  // the game's fixed step

struct BreakTable {
  World world;
  std::vector<BodyId> balls;
};

// Felt with its top at y = 0, cushions (bounciness 0.75) around x in [-5.6, 5.6],
// z in [-11.2, 11.2]; the cue ball at (0, r, 5.6) and the rack's apex at (0, r, -5.6).
void SetUp(BreakTable& t, double cueSpeed) {
  BodyDef felt = BodyDef::StaticBox({6.6, 0.5, 12.2}, {0.0, -0.5, 0.0});
  felt.material.bounciness = 0.5;
  t.world.CreateBody(felt);
  for (double side : {-1.0, 1.0}) {
    BodyDef rail = BodyDef::StaticBox({0.25, 0.2, 11.7}, {side * 5.85, 0.2, 0.0});
    rail.material.bounciness = 0.75;
    t.world.CreateBody(rail);
    BodyDef end = BodyDef::StaticBox({6.1, 0.2, 0.25}, {0.0, 0.2, side * 11.45});
    end.material.bounciness = 0.75;
    t.world.CreateBody(end);
  }
  auto ball = [&](const glm::dvec3& position) {
    BodyDef def = BodyDef::Sphere(kRadius, position);
    def.maxAngularVelocity = 8000.0;  // as the balls set it
    return def;
  };
  BodyDef cue = ball({0.0, kRadius, 5.6});
  cue.material.dynamicFriction = 0.0;  // what the cue sets for a shot without spin
  t.balls.push_back(t.world.CreateBody(cue));
  for (int row = 0; row < 5; ++row)
    for (int i = 0; i <= row; ++i)
      t.balls.push_back(t.world.CreateBody(
          ball({(i - row / 2.0) * 2.0 * kRadius, kRadius, -5.6 - row * std::sqrt(3.0) * kRadius})));
  t.world.AddImpulse(t.balls[0], {0.0, 0.0, -cueSpeed});
}

// Steps until every ball is at rest; returns the game time that took.
double RunUntilRest(BreakTable& t, double limit) {
  double time = 0.0;
  while (time < limit) {
    t.world.Step(kStep);
    time += kStep;
    bool resting = true;
    for (BodyId b : t.balls) {
      if (!t.world.IsAtRest(b)) {
        resting = false;
        break;
      }
    }
    if (resting) break;
  }
  return time;
}

void BM_PhysicsBreak(benchmark::State& state) {
  double simulated = 0.0;
  double rest = 0.0;
  for (auto _ : state) {
    BreakTable table;
    SetUp(table, 30.0);  // full power: impulse 30 on a ball of mass 1
    rest = RunUntilRest(table, 60.0);
    simulated += rest;
  }
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["rest_s"] = rest;
}
BENCHMARK(BM_PhysicsBreak)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a table where everything rests: the cost between shots.
void BM_PhysicsRestingStep(benchmark::State& state) {
  BreakTable table;
  SetUp(table, 0.0);
  for (auto _ : state) table.world.Step(kStep);
  state.counters["sim_s_per_wall_s"] =
      benchmark::Counter(kStep * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsRestingStep)->UseRealTime();

// The softest shot (impulse 3.9, no spin): how far the cue ball travels, with the cue's
// frictionless setting (arg 0) and with the cloth's friction (arg 1).
void BM_PhysicsSoftShot(benchmark::State& state) {
  double distance = 0.0;
  for (auto _ : state) {
    BreakTable table;
    BodyDef felt = BodyDef::StaticBox({50.0, 0.5, 50.0}, {0.0, -0.5, 0.0});
    table.world.CreateBody(felt);
    BodyDef cue = BodyDef::Sphere(kRadius, {0.0, kRadius, 0.0});
    cue.maxAngularVelocity = 8000.0;
    cue.material.dynamicFriction = state.range(0) == 0 ? 0.0 : 0.6;
    table.balls.push_back(table.world.CreateBody(cue));
    table.world.AddImpulse(table.balls[0], {0.0, 0.0, -3.9});
    RunUntilRest(table, 60.0);
    distance = -table.world.GetPosition(table.balls[0]).z;
  }
  state.counters["distance"] = distance;
}
BENCHMARK(BM_PhysicsSoftShot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
