// Cost of floating texts in play: the game's styles and templates, about a thousand texts
// on screen, a new batch shown every frame. Reports the time per text on screen per frame.
//
//   BM_FloatingTextFrame       a whole frame: showing, animating, laying out and drawing
//                              the interface (null renderer)
//   BM_FloatingTextAnimation   the same without drawing: showing and the texts' routines
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"
#include "game/ui/FloatingText.h"
#include "game/ui/floating_text_register.h"

namespace {

constexpr float kFrameSec = 1.0f / 60;
constexpr int kPerFrame = 17;  // ~1,000 shown a second; the styles last 0.8 to 1 s

constexpr std::string_view kTexts[] = {"+50", "+10", "+30", "miss", "-17", "100", "4321", "10000", "+7", "-3"};

struct Scene {
  qd::World world;
  qd::FloatingText* manager = nullptr;
  int shown = 0;

  Scene() {
    qd::RegisterUiComponents();
    qd::RegisterFloatingTextGameComponents();
    qd::Content::SetRoot(qd::app::DefaultContentDir().string());
    qd::GameObject& eye = world.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.AddComponent<qd::Camera>();
    qd::LoadResult result;
    if (qd::GameObject* tpl = qd::Content::LoadTemplate(world, "FloatingText", result)) {
      manager = world.Instantiate(*tpl).GetComponent<qd::FloatingText>();
    }
    world.Tick(kFrameSec);
  }

  void ShowBatch() {
    for (int i = 0; i < kPerFrame; ++i, ++shown) {
      const int type = shown % 5;
      const qd::Vec3 at{static_cast<float>(shown % 13) * 0.5f - 3.0f, static_cast<float>(shown % 7) * 0.3f,
                        6.0f + static_cast<float>(shown % 11)};
      manager->InitializeScriptableText(type, at, kTexts[(shown / 5 + type) % 10]);
    }
  }

  [[nodiscard]] int OnScreen() const {
    int n = 0;
    for (const qd::Transform* holder : manager->transform().children()) {
      for (const qd::Transform* text : holder->children()) n += text->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  }

  // Two seconds of play: the pools grow to the steady number of texts.
  void WarmUp() {
    for (int i = 0; i < 120; ++i) {
      ShowBatch();
      world.Tick(kFrameSec);
    }
  }
};

void Report(benchmark::State& state, const Scene& scene) {
  const int texts = scene.OnScreen();
  state.counters["texts"] = texts;
  // Seconds per text on screen per frame (printed with an SI prefix: "150n" is 150 ns).
  state.counters["per_text"] = benchmark::Counter(static_cast<double>(texts),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_FloatingTextFrame(benchmark::State& state) {
  Scene scene;
  if (scene.manager == nullptr) {
    state.SkipWithError("the FloatingText template did not load");
    return;
  }
  scene.WarmUp();
  for (auto _ : state) {
    scene.ShowBatch();
    scene.world.Tick(kFrameSec);
  }
  Report(state, scene);
}
BENCHMARK(BM_FloatingTextFrame)->Unit(benchmark::kMicrosecond);

void BM_FloatingTextAnimation(benchmark::State& state) {
  Scene scene;
  if (scene.manager == nullptr) {
    state.SkipWithError("the FloatingText template did not load");
    return;
  }
  // Without its canvas the texts are animated but nothing lays them out or draws them.
  scene.manager->GetComponent<qd::Canvas>()->SetEnabled(false);
  scene.WarmUp();
  for (auto _ : state) {
    scene.ShowBatch();
    scene.world.Tick(kFrameSec);
  }
  Report(state, scene);
}
BENCHMARK(BM_FloatingTextAnimation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
