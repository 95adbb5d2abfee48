// The level at run time, on the game's content:
//
//   GenerateAndStartLevel20  a level of 20 sections drawn from the game's section templates
//                            (plus the opening and the boss) is laid out, counted and
//                            coloured, and its first frame starts every placed object; the
//                            whole course in that frame (the game lays it over a few frames)
//   LevelFrame3Sections      one frame (one physics step, the frame step, tweens, animation)
//                            of a level with three active sections, the player standing in
//                            the first one
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench/level_scene.h"
#include "engine/core/transform.h"

namespace qd {
namespace {

void GenerateAndStartLevel20(benchmark::State& state) {
  bench::LevelScene scene;
  scene.UseRandomCourse(20);
  scene.config->GetComponent<GameMgr>()->layingObjectsPerFrame = 1 << 30;
  scene.player->moveSpeed = 0;
  scene.EndLevel(scene.StartLevel());  // every template built once
  size_t placed = 0;
  for (auto _ : state) {
    GameObject& level = scene.StartLevel();
    state.PauseTiming();
    const Transform* sections = level.transform().Find("Sections");
    placed = sections != nullptr ? static_cast<size_t>(sections->childCount()) : 0;
    scene.EndLevel(level);
    state.ResumeTiming();
  }
  state.counters["sections"] = static_cast<double>(placed);
}
BENCHMARK(GenerateAndStartLevel20)->Unit(benchmark::kMillisecond);

void LevelFrame3Sections(benchmark::State& state) {
  bench::LevelScene scene;
  scene.StartLevel();
  // Run to the first stop: sections 0 to 2 are active, the enemies stand animated.
  for (int i = 0; i < 300 && scene.player->moveSpeed > 0; ++i) scene.world.Tick(0.02f);
  for (auto _ : state) scene.world.Tick(0.02f);
}
BENCHMARK(LevelFrame3Sections)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
