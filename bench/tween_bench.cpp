// Cost of the tween update: nanoseconds per running tween per frame (goal: at most 50).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace {

void BM_FloatTweenUpdate(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  qd::World world;
  qd::TweenSystem& tweens = qd::TweenSystem::Of(world);
  std::vector<float> values(count);
  for (float& v : values) {
    tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1, 1.0f).SetLoops(-1, qd::LoopType::Yoyo);
  }
  constexpr float kFrameSec = 1.0f / 60;
  tweens.TweenStep(kFrameSec, kFrameSec);  // the first step takes the start values
  for (auto _ : state) {
    tweens.TweenStep(kFrameSec, kFrameSec);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  // Seconds per tween per update (printed with an SI prefix: "12n" is 12 ns).
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloatTweenUpdate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
