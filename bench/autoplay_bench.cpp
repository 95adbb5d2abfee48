// The whole game as the bot plays it, on the game's content (scene "SampleScene", seed 1):
//
//   HeadlessFiveLevels     5 levels headless, nothing drawn: seconds of play per second of
//                          wall time (x_real_time)
//   GameFrameCpu           the game's CPU time per frame over 5 levels, nothing drawn (the
//                          frame's physics, components, routines, tweens, animation): p50,
//                          p99 and the slowest frame
//   GameFrameCpuNullDraw   the same with the frame built for a null backend (culling,
//                          batching, interface layout) as a headless screenshot run does
//   Windowed720x1280       level 0 in a 720×1280 window, each frame ticked by 1/60 s, drawn
//                          and shown (offscreen on Mesa's software renderer here): frames
//                          per second, p99 frame time and the share of frames over 1/60 s;
//                          as the game draws it (shadows:1) and with shadows off (shadows:0)
//   WindowedSteadyPlay     the same window, 600 frames of level 0's play after 120 frames
//                          of warm-up (the course laid, the first section shown): frames
//                          per second of steady play alone and the process's CPU time per
//                          frame (the software renderer's threads included), for repeated
//                          runs (bench/windowed_fps.sh takes the median of several)
//   WindowedFirstLevel     a new player's first level in the same window: 30 frames after
//                          the scene loaded (the course laid), then every frame from the
//                          first tap to the level-passed screen, the first aim included:
//                          the median frame, the slowest, how many times the median that
//                          is, and how many frames took over twice the median (goal: none),
//                          in wall time and in the main thread's own CPU time
//
// The windowed benchmarks read the last frame back before the clock stops, so frames the
// driver still holds are counted.
//
// The windowed benchmark needs a display or SDL_VIDEODRIVER=offscreen; without one it is
// skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/play_record.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"

namespace qd {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameSec = 1.0f / 60;
constexpr double kGiveUpSec = 1200;  // of play: a bot this slow has a fault

// A fresh game on the game scene with the bot at the controls.
class BotGame {
 public:
  explicit BotGame(bool draw) {
    app::RegisterAllComponents();
    Content::SetRoot(app::DefaultContentDir());
    Log::SetConsoleLevel(LogLevel::Warning);
    Prefs::OpenInMemory();
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    RenderSystem::Of(world).SetDrawing(draw);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    if (!loaded.ok) {
      std::fprintf(stderr, "SampleScene: %s\n", loaded.errors.empty() ? "?" : loaded.errors[0].ToString().c_str());
      std::abort();
    }
    bot = std::make_unique<app::AutoplayBot>(world, app::AutoplaySettings{});
    record = std::make_unique<app::PlayRecord>(world);
  }
  ~BotGame() {
    record.reset();
    Ads::Set(nullptr);
  }
  BotGame(const BotGame&) = delete;
  BotGame& operator=(const BotGame&) = delete;

  [[nodiscard]] bool Solved(int levels) const { return static_cast<int>(record->solved().size()) >= levels; }
  [[nodiscard]] double PlaySec() const { return world.time().unscaledTime; }

  World world;
  std::unique_ptr<app::AutoplayBot> bot;
  std::unique_ptr<app::PlayRecord> record;
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

void BM_HeadlessFiveLevels(benchmark::State& state) {
  double play = 0, wall = 0;
  for (auto _ : state) {
    BotGame game(false);
    const auto start = Clock::now();
    while (!game.Solved(5) && game.PlaySec() < kGiveUpSec) {
      game.bot->BeforeFrame();
      game.world.Tick(kFrameSec);
    }
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    play += game.PlaySec();
    if (!game.Solved(5)) state.SkipWithError("the bot did not solve 5 levels");
  }
  state.counters["play_s"] = play / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = wall > 0 ? play / wall : 0;
}
BENCHMARK(BM_HeadlessFiveLevels)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void FrameCpu(benchmark::State& state, bool draw) {
  std::vector<double> ms;
  for (auto _ : state) {
    BotGame game(draw);
    ms.clear();
    ms.reserve(20000);
    while (!game.Solved(5) && game.PlaySec() < kGiveUpSec) {
      game.bot->BeforeFrame();  // the bot's own looking around is not the game's time
      const auto start = Clock::now();
      game.world.Tick(kFrameSec);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}
void BM_GameFrameCpu(benchmark::State& state) { FrameCpu(state, false); }
void BM_GameFrameCpuNullDraw(benchmark::State& state) { FrameCpu(state, true); }
BENCHMARK(BM_GameFrameCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_GameFrameCpuNullDraw)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// CPU time of the whole process, the GL driver's threads included (software rendering).
double ProcessCpuSec() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

// 720×1280 pixels, swaps not paced: the frame rate is what the drawing costs.
std::unique_ptr<Window> OpenBenchWindow(std::string* why) {
  WindowDesc desc;
  desc.width = 720;
  desc.height = 1280;
  desc.vsync = false;
  desc.highDpi = false;
  return Window::Open(desc, why);
}

// Frames the driver still holds belong to the measured time: the last one is read back.
void FinishDrawing(BotGame& game) {
  PixelImage last;
  if (!RenderSystem::Of(game.world).backend().ReadPixels(last)) std::fprintf(stderr, "frame read-back failed\n");
}

// The bot's game drawn in the window, shadows on or off, for one benchmark iteration;
// `frames(game, frame)` plays it, `frame()` being one frame ticked, drawn and shown. The GL objects go while the context exists.
template <class PlayFrames>
void PlayInWindow(Window& window, bool shadows, PlayFrames&& frames) {
  const float shadowDistance = QualitySettings::shadowDistance;
  {
    BotGame game(true);
    if (!shadows) QualitySettings::shadowDistance = 0;
    RenderSystem& rs = RenderSystem::Of(game.world);
    window.MakeCurrent();
    rs.SetBackend(CreateGlBackend());
    rs.SetScreenSize(window.drawableWidth(), window.drawableHeight());
    auto frame = [&] {
      window.PumpEvents(game.world.input());
      game.bot->BeforeFrame();
      game.world.Tick(kFrameSec);
      window.SwapBuffers();
    };
    frames(game, frame);
    rs.SetBackend(nullptr);
  }
  QualitySettings::shadowDistance = shadowDistance;
}

void BM_Windowed720x1280(benchmark::State& state) {
  std::string why;
  std::unique_ptr<Window> window = OpenBenchWindow(&why);
  if (window == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  std::vector<double> ms;
  double wall = 0;
  for (auto _ : state) {
    PlayInWindow(*window, state.range(0) != 0, [&](BotGame& game, auto&& frame) {
      ms.clear();
      ms.reserve(4000);
      const auto begin = Clock::now();
      while (!game.Solved(1) && game.PlaySec() < kGiveUpSec) {
        const auto start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      FinishDrawing(game);
      wall += std::chrono::duration<double>(Clock::now() - begin).count();
    });
  }
  const double frames = static_cast<double>(ms.size());
  const auto slow = std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60; });
  state.counters["fps"] = wall > 0 ? frames / wall : 0;
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["over_16.7ms_pct"] = frames > 0 ? 100.0 * static_cast<double>(slow) / frames : 0;
}
BENCHMARK(BM_Windowed720x1280)->Arg(1)->Arg(0)->ArgNames({"shadows"})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_WindowedSteadyPlay(benchmark::State& state) {
  constexpr int kWarmUp = 120, kMeasured = 600;
  std::string why;
  std::unique_ptr<Window> window = OpenBenchWindow(&why);
  if (window == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  std::vector<double> ms;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    PlayInWindow(*window, state.range(0) != 0, [&](BotGame& game, auto&& frame) {
      for (int i = 0; i < kWarmUp; ++i) frame();
      ms.clear();
      ms.reserve(kMeasured);
      const auto begin = Clock::now();
      const double cpuBegin = ProcessCpuSec();
      for (int i = 0; i < kMeasured; ++i) {
        const auto start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      FinishDrawing(game);
      wall += std::chrono::duration<double>(Clock::now() - begin).count();
      cpu += ProcessCpuSec() - cpuBegin;
    });
  }
  const double frames = static_cast<double>(ms.size()) * static_cast<double>(state.iterations());
  state.counters["fps"] = wall > 0 ? frames / wall : 0;
  state.counters["cpu_ms"] = frames > 0 ? 1000 * cpu / frames : 0;
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_WindowedSteadyPlay)->Arg(1)->Arg(0)->ArgNames({"shadows"})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The main thread's own CPU time: what a frame makes it do, whatever else the machine runs.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// Counters `name`_p50_ms, _max_ms, _max_x_p50 and _over_2x_p50 of per-frame times.
void FrameSpread(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
  std::vector<double> sorted = ms;
  const double median = Percentile(sorted, 0.50);
  const double slowest = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters[name + "_p50_ms"] = median;
  state.counters[name + "_max_ms"] = slowest;
  state.counters[name + "_max_x_p50"] = median > 0 ? slowest / median : 0;
  state.counters[name + "_over_2x_p50"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [median](double t) { return t > 2 * median; }));
}

void BM_WindowedFirstLevel(benchmark::State& state) {
  constexpr int kLoading = 30;
  std::string why;
  std::unique_ptr<Window> window = OpenBenchWindow(&why);
  if (window == nullptr) {
    state.SkipWithError(("no window: " + why).c_str());
    return;
  }
  std::vector<double> wallMs, cpuMs;
  for (auto _ : state) {
    PlayInWindow(*window, true, [&](BotGame& game, auto&& frame) {
      for (int i = 0; i < kLoading; ++i) {
        window->PumpEvents(game.world.input());
        game.world.Tick(kFrameSec);  // nobody at the screen yet
        window->SwapBuffers();
      }
      wallMs.clear();
      cpuMs.clear();
      wallMs.reserve(4000);
      cpuMs.reserve(4000);
      while (!game.Solved(1) && game.PlaySec() < kGiveUpSec) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        frame();
        cpuMs.push_back(ThreadCpuMs() - cpuStart);
        wallMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      FinishDrawing(game);
      if (!game.Solved(1)) state.SkipWithError("the bot did not solve the first level");
    });
  }
  state.counters["frames"] = static_cast<double>(wallMs.size());
  FrameSpread(state, "wall", wallMs);
  FrameSpread(state, "cpu", cpuMs);
}
BENCHMARK(BM_WindowedFirstLevel)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
