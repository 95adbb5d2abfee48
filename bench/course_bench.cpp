// Frame cost against the length of the course, on the game's content, nothing drawn. Each
// run is a fresh scene (templates built, the physics world new), as a level of a new game.
//
//   CourseBuild/times:N   the first level's course (two sections and the boss) N times over:
//                         its level started, frames of 1/60 s until every section is laid and
//                         10 more. Time: the slowest of those frames; counters: the frames
//                         it took to lay the course, the whole of their time
//   CourseFrame/times:N   the same course, the runner standing at its first stop with every
//                         section laid: one frame (physics steps, frame step, routines,
//                         tweens, animation)
//   CourseLength/sections:N  a random course of N drawn sections (opening and boss besides):
//                         load (the level started and frames until the course is laid), 600
//                         frames of play after that, the slowest frame of both, the frame in
//                         which the player dies (every section counted again), and the frame
//                         that tears the course down
//
// The process first plays one short level unmeasured: the HUD's text atlases are made at
// its first frames, once a process (the start's cost, not the course's).
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/level_scene.h"
#include "engine/core/transform.h"

namespace qd {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameSec = 1.0f / 60;
constexpr int kMaxLayingFrames = 100000;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Once a process: a level of the first course played for a second, unmeasured.
void WarmUp() {
  static const bool done = [] {
    bench::LevelScene scene;
    scene.StartLevel();
    for (int i = 0; i < 60; ++i) scene.world.Tick(kFrameSec);
    return true;
  }();
  (void)done;
}

// Sections the level's course will hold once laid.
int SectionsOnceLaid(const LevelData& level) {
  const int boss = level.sectionBoss.sectionPrefabs ? 1 : 0;
  if (!level.randomCreation) return static_cast<int>(level.sectionEnviroments.size()) + boss;
  return (level.sectionFirst.sectionPrefabs ? 1 : 0) + level.numOfSections + boss;
}

// One level from its start until its course is laid, frame by frame.
struct Laying {
  GameObject* level = nullptr;
  double worstFrameSec = 0;
  double totalSec = 0;
  int frames = 0;

  double Frame(World& world) {
    const Clock::time_point start = Clock::now();
    world.Tick(kFrameSec);
    const double sec = SecondsSince(start);
    worstFrameSec = std::max(worstFrameSec, sec);
    totalSec += sec;
    ++frames;
    return sec;
  }

  // Starts the level and plays until its course is laid; false when it never was.
  bool Run(bench::LevelScene& scene) {
    WarmUp();
    const int length = SectionsOnceLaid(scene.FirstLevel());
    const Clock::time_point start = Clock::now();
    level = &scene.world.Instantiate(*scene.config);
    totalSec += SecondsSince(start);  // the level object's own copy, before its first frame
    const Transform* sections = level->transform().Find("Sections");
    if (sections == nullptr) return false;
    do {
      Frame(scene.world);
    } while (sections->childCount() < length && frames < kMaxLayingFrames);
    return sections->childCount() == length;
  }
};

void CourseBuild(benchmark::State& state) {
  for (auto _ : state) {
    bench::LevelScene scene;
    scene.RepeatFirstLevel(static_cast<int>(state.range(0)));
    Laying laying;
    if (!laying.Run(scene)) state.SkipWithError("the course was never laid");
    const int layingFrames = laying.frames;
    for (int i = 0; i < 10; ++i) laying.Frame(scene.world);  // the laid sections' first frames
    state.SetIterationTime(laying.worstFrameSec);
    state.counters["laying_frames"] = layingFrames;
    state.counters["laying_ms"] = laying.totalSec * 1e3;
    state.counters["sections"] = SectionsOnceLaid(scene.FirstLevel());
  }
}
BENCHMARK(CourseBuild)->ArgName("times")->Arg(1)->Arg(3)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void CourseFrame(benchmark::State& state) {
  bench::LevelScene scene;
  scene.RepeatFirstLevel(static_cast<int>(state.range(0)));
  Laying laying;
  if (!laying.Run(scene)) state.SkipWithError("the course was never laid");
  // To the first stop: sections 0 to 2 are shown, the enemies stand animated.
  for (int i = 0; i < 600 && scene.player->moveSpeed > 0; ++i) scene.world.Tick(kFrameSec);
  if (scene.player->moveSpeed > 0) state.SkipWithError("the runner never stopped");
  for (auto _ : state) scene.world.Tick(kFrameSec);
  state.counters["sections"] = SectionsOnceLaid(scene.FirstLevel());
}
BENCHMARK(CourseFrame)->ArgName("times")->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

void CourseLength(benchmark::State& state) {
  for (auto _ : state) {
    bench::LevelScene scene;
    scene.UseRandomCourse(static_cast<int>(state.range(0)));
    Laying laying;
    if (!laying.Run(scene)) state.SkipWithError("the course was never laid");
    const double loadSec = laying.totalSec;
    const int layingFrames = laying.frames;
    const Clock::time_point play = Clock::now();
    for (int i = 0; i < 600; ++i) laying.Frame(scene.world);
    const double playSec = SecondsSince(play);
    const Clock::time_point death = Clock::now();
    PlayerCtrl::OnPlayerDead.Raise(true);
    scene.world.Tick(kFrameSec);
    const double deathSec = SecondsSince(death);
    const Clock::time_point teardown = Clock::now();
    scene.EndLevel(*laying.level);
    const double teardownSec = SecondsSince(teardown);
    state.SetIterationTime(loadSec + playSec);
    state.counters["load_ms"] = loadSec * 1e3;
    state.counters["frames600_ms"] = playSec * 1e3;
    state.counters["worst_frame_ms"] = laying.worstFrameSec * 1e3;
    state.counters["laying_frames"] = layingFrames;
    state.counters["death_ms"] = deathSec * 1e3;
    state.counters["teardown_ms"] = teardownSec * 1e3;
  }
}
BENCHMARK(CourseLength)
    ->ArgName("sections")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
