// Core costs: raising an event, resuming waiting routines, a frame of many components.
#include <benchmark/benchmark.h>

#include "engine/core/event.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Measures three per-frame costs of the engine core: an int event raised to ten bound handlers,
// 10,000 routines resumed straight through the scheduler, and a whole world tick with 1,000
// updating components. Objects are built before the timed loops, so setup stays out of the
// results.
struct Sink {
  int hits = 0;
  void On(int v) { hits += v; }
};

void BM_RaiseEventTenHandlers(benchmark::State& state) {
  GameEvent<int> e;
  Sink sinks[10];
  for (Sink& s : sinks) e.Add<&Sink::On>(&s);
  for (auto _ : state) e.Raise(1);
  benchmark::DoNotOptimize(sinks[9].hits);
  // One item is one raise reaching all ten handlers, not one handler call.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaiseEventTenHandlers);

class Waiter : public Component {
  QD_COMPONENT(Waiter)

 public:
  long resumes = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumes;
    }
  }
};

// One frame with 10,000 routines that each resume once.
void BM_ResumeTenThousandRoutines(benchmark::State& state) {
  World world;
  Waiter& w = world.CreateObject().AddComponent<Waiter>();
  for (int i = 0; i < 10000; ++i) w.StartCoroutine(w.Loop());
  world.Tick(1.0f / 60);
  // Only the scheduler runs here, not a whole Tick, so the frame number is advanced by hand: the
  // post-increment passes the current number and leaves the next one for the following pass.
  for (auto _ : state) world.routines().ResumeDue(0, 0, world.time().frameCount++);
  state.SetItemsProcessed(state.iterations() * 10000);
  benchmark::DoNotOptimize(w.resumes);
}
BENCHMARK(BM_ResumeTenThousandRoutines);

class Spinner : public Component {
  QD_COMPONENT(Spinner)

 public:
  void Update() override { transform().SetLocalEulerAngles({0, Time::time() * 10.0f, 0}); }
};

void BM_FrameOfThousandComponents(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject().AddComponent<Spinner>();
  for (auto _ : state) world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOfThousandComponents);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
