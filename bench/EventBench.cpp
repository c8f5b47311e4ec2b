// Cost of one raise on the event bus: the scoreboard and the cue raise several events per
// shot and the power slider one per drag step, each with a handful of handlers.
#include "framework/events/EventDistribute.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Reg::AppEvent;
using Reg::AppEventType;
using Reg::Callback;
using Reg::EventDistribute;

constexpr int kHandlers = 10;

struct Counter {
  int64_t total = 0;
  void OnEvent(const AppEvent& evt) {
    total += evt.GetValue<int32_t>();
    benchmark::DoNotOptimize(total);
  }
};

// Targets that are not owned by a shared_ptr: plain calls, no liveness check.
void BM_DisposeEventTenHandlers(benchmark::State& state) {
  EventDistribute::RemoveAll();
  std::array<Counter, kHandlers> counters;
  for (auto& counter : counters) {
    EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER, Callback::Create(&counter, &Counter::OnEvent));
  }
  int32_t id = 0;
  for (auto _ : state) {
    EventDistribute::DisposeEvent(AppEventType::CHANGE_MENMBER, id);
    id ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * kHandlers);
  EventDistribute::RemoveAll();
}
BENCHMARK(BM_DisposeEventTenHandlers);

struct SharedCounter : Counter, std::enable_shared_from_this<SharedCounter> {};

// Views are owned by shared_ptr, so each call also locks the target's weak guard.
void BM_DisposeEventTenGuardedHandlers(benchmark::State& state) {
  EventDistribute::RemoveAll();
  std::vector<std::shared_ptr<SharedCounter>> counters;
  for (int i = 0; i < kHandlers; ++i) {
    counters.push_back(std::make_shared<SharedCounter>());
    EventDistribute::AddLintener(AppEventType::CHANGE_MENMBER,
                                 Callback::Create(counters.back().get(), &SharedCounter::OnEvent));
  }
  int32_t id = 0;
  for (auto _ : state) {
    EventDistribute::DisposeEvent(AppEventType::CHANGE_MENMBER, id);
    id ^= 1;
  }
  state.SetItemsProcessed(state.iterations() * kHandlers);
  EventDistribute::RemoveAll();
}
BENCHMARK(BM_DisposeEventTenGuardedHandlers);

}  // namespace
