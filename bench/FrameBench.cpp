// Cost of one frame of the runtime with many objects and nothing to draw.
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public Engine::Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

// 1,000 objects as 100 roots with 9 children each; with_components adds a per-frame hook to each.
void BM_FrameOfSceneWith1000Objects(benchmark::State& state) {
  const bool withComponents = state.range(0) != 0;
  Engine::Runtime runtime;
  for (int r = 0; r < 100; ++r) {
    Engine::GameObject* root = runtime.NewGameObject("Root" + std::to_string(r));
    if (withComponents) root->AddComponent<Ticker>();
    for (int c = 0; c < 9; ++c) {
      Engine::GameObject* child = runtime.NewGameObject("Child");
      child->GetTransform().SetParent(&root->GetTransform());
      if (withComponents) child->AddComponent<Ticker>();
    }
  }
  runtime.Frame(1.0 / 60);
  for (auto _ : state) {
    runtime.Frame(1.0 / 60);  // 0-1 fixed steps, Update, routines, LateUpdate, destruction
  }
  state.SetLabel(withComponents ? "1000 objects, one Update hook each" : "1000 bare objects");
}
BENCHMARK(BM_FrameOfSceneWith1000Objects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
