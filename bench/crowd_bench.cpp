// The game's own work per frame (no drawing) with enemies standing, frame by frame:
//
//   StandingFrames/default_level  the game's first level, the player at its first stop
//                                 (the three sections then active)
//   StandingFrames/crowd_100      a level of two sections of 50 enemies each (the game's
//                                 SectionTrio with 47 more enemies in rows), the player at
//                                 the first: 100 enemies stand animated
//
// Each iteration is one frame at 60 Hz (World::Tick: physics steps, frame steps, routines,
// tweens, animation, and the renderer's lists without a GPU); the counters give the median
// and the 99th percentile of the frames' CPU times in ms (this thread's), after 2 s of
// warm-up at the stop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/level_scene.h"
#include "engine/core/transform.h"
#include "game/enemies/EnemyScript.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

// CPU time of this thread: the game's own work, without the time another process had the
// core (on a busy machine the wall clock puts a preempted 4 ms into some frames).
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A section template of 50 enemies: SectionTrio's three and 47 more in rows behind them.
GameObject& CrowdSection(bench::LevelScene& scene) {
  GameObject& holder = scene.world.CreateTemplate("Crowd");
  GameObject& crowd = scene.world.Instantiate(scene.Template("SectionTrio"), &holder.transform());
  const GameObject& enemy = scene.Template("Enemy");
  for (int i = 0; i < 47; ++i) {
    GameObject& copy = scene.world.Instantiate(enemy, &crowd.transform());
    copy.transform().SetLocalPosition({-3.2f + 1.6f * static_cast<float>(i % 5), 0, 6.0f + 0.9f * static_cast<float>(i / 5)});
    copy.transform().SetLocalRotation(EulerToQuat({0, 180, 0}));
  }
  return crowd;
}

void StandingFrames(benchmark::State& state, bool crowd) {
  bench::LevelScene scene;
  if (crowd) {
    LevelData& level = scene.FirstLevel();
    SectionEnviroment section;
    section.sectionPrefabs = &CrowdSection(scene);
    level.randomCreation = false;
    level.sectionEnviroments = {section, section};
  }
  scene.StartLevel();
  for (int i = 0; i < 600 && scene.player->moveSpeed > 0; ++i) scene.world.Tick(kFrame);
  for (int i = 0; i < 120; ++i) scene.world.Tick(kFrame);  // warm-up at the stop
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    scene.world.Tick(kFrame);
    ms.push_back(ThreadCpuMs() - start);
  }
  std::sort(ms.begin(), ms.end());
  std::vector<EnemyScript*> enemies;
  scene.world.FindObjectsOfType(enemies);
  int standing = 0;
  for (const EnemyScript* e : enemies) standing += e->IsRagDoll && e->Lives > 0 ? 1 : 0;
  state.counters["enemies_standing"] = standing;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
}
BENCHMARK_CAPTURE(StandingFrames, default_level, false)->Iterations(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StandingFrames, crowd_100, true)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
