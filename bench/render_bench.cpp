// Drawing costs in a 720×1280 window (Mesa's software renderer here): the look-test
// scene, a game-like course, 5,000 small cubes instanced and not, and the CPU side of a
// frame on the null backend. One benchmark iteration is one frame (tick + show).
//
// Needs a display or SDL_VIDEODRIVER=offscreen; without one only the null-backend
// benchmarks run. Prints the time from process start to the first frame shown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace qd {
namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_processStart = Clock::now();  // static start-up: as early as we can see
Window* g_window = nullptr;

std::shared_ptr<Material> MakeMaterial(const char* name, Color c, bool unlit = false) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->baseColor = c;
  m->unlit = unlit;
  return m;
}

MeshRenderer& Put(World& w, const char* mesh, std::shared_ptr<const Material> m, Vec3 at, Vec3 scale = Vec3{1}) {
  GameObject& o = w.CreateObject(mesh);
  o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh(mesh);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.materials = {std::move(m)};
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(scale);
  return r;
}

void Tint(Renderer& r, Color c, int slot = 0) {
  MaterialPropertyBlock b;
  b.SetColor(Shader::kBaseColor, c);
  r.SetPropertyBlock(b, slot);
}

Camera& AddCamera(World& w, Vec3 at, Vec3 lookAt) {
  GameObject& o = w.CreateObject("Main Camera");
  o.tag = "MainCamera";
  Camera& c = o.AddComponent<Camera>();
  o.transform().SetPosition(at);
  o.transform().LookAt(lookAt);
  return c;
}

void AddSunAndSky(World& w, bool fog) {
  w.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, -30, 0});
  GradientBackground& sky = w.CreateObject("Sky").AddComponent<GradientBackground>();
  sky.topColor = {0.2f, 0.4f, 0.9f, 1};
  sky.bottomColor = {0.95f, 0.8f, 0.6f, 1};
  RenderSettings& s = RenderSystem::Of(w).settings();
  s.fog = fog;
  s.fogMode = FogMode::Linear;
  s.fogColor = {0.95f, 0.8f, 0.6f, 1};
  s.fogStartDistance = 20;
  s.fogEndDistance = 80;
}

Transform& AddCanvas(World& w) { return w.CreateObject("Canvas").AddComponent<Canvas>().transform(); }

GameObject& Widget(World& w, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& o = w.CreateObject("widget", &parent);
  RectTransform& r = o.AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(pos);
  return o;
}

// The look test's scene: primitives with block colours, two material slots, fog,
// the gradient, a lit sphere, the vignette, a text, a half-filled image and a slider.
void BuildLookScene(World& w) {
  AddCamera(w, {0, 0, -10}, {0, 0, 0});
  AddSunAndSky(w, true);
  auto shared = MakeMaterial("shared", Color::White(), true);
  Tint(Put(w, "box", shared, {-1.8f, 2.8f, 0}), Color::Red());
  Tint(Put(w, "capsule", shared, {-1.8f, -1.5f, 0}), Color::Blue());
  Tint(Put(w, "cylinder", shared, {1.8f, -1.5f, 0}), {1, 1, 0, 1});
  Put(w, "quad", shared, {0, -1.5f, 0}, Vec3{0.8f});
  Tint(Put(w, "box", shared, {0, -3.5f, 25}, Vec3{2}), Color::Red());
  Tint(Put(w, "sphere", MakeMaterial("lit", Color::White()), {1.8f, 2.8f, 0}, Vec3{1.5f}), Color::Green());
  w.CreateObject("Post").AddComponent<PostProcessVolume>().profile().vignette.intensity = 0.4f;
  Transform& canvas = AddCanvas(w);
  Text& t = Widget(w, canvas, {0.5f, 1}, {0, -100}, {600, 120}).AddComponent<Text>();
  t.text = "QUICKDRAW";
  t.fontSize = 80;
  t.alignment = TextAnchor::MiddleCenter;
  Image& img = Widget(w, canvas, {0.5f, 0.5f}, {0, 0}, {400, 80}).AddComponent<Image>();
  img.color = Color::Red();
  img.fillAmount = 0.5f;
  Slider& s = Widget(w, canvas, {0.5f, 0}, {0, 100}, {600, 40}).AddComponent<Slider>();
  s.SetMaxValue(10);
  s.SetValue(3);
}

// A stretch of course as the game builds it: ground and wall sections, crates, a few
// enemies of capsules and spheres, confetti, a laser line, the HUD.
void BuildGameScene(World& w) {
  AddCamera(w, {0, 4, -6}, {0, 1, 6});
  AddSunAndSky(w, true);
  auto ground = MakeMaterial("ground", {0.8f, 0.75f, 0.7f, 1});
  auto wall = MakeMaterial("wall", {0.6f, 0.7f, 0.9f, 1});
  auto enemy = MakeMaterial("enemy", {0.9f, 0.3f, 0.2f, 1});
  for (int s = 0; s < 12; ++s) {
    const float z = static_cast<float>(s) * 10.0f;
    Put(w, "box", ground, {0, -0.5f, z + 5}, {8, 1, 10}).castShadows = false;
    for (float x : {-4.5f, 4.5f}) Put(w, "box", wall, {x, 1.5f, z + 5}, {1, 3, 10});
    for (int k = 0; k < 20; ++k) {
      MeshRenderer& crate = Put(w, "box", wall, {-3.0f + static_cast<float>(k % 5) * 1.5f, 0.4f, z + 1 + static_cast<float>(k / 5) * 2.2f}, Vec3{0.8f});
      Tint(crate, HSVToRGB(static_cast<float>(k) / 20.0f, 0.4f, 0.9f));
    }
    for (int e = 0; e < 2; ++e) {
      const float x = e == 0 ? -1.5f : 1.5f;
      Put(w, "capsule", enemy, {x, 1.0f, z + 8}, {0.6f, 0.6f, 0.6f});
      Put(w, "sphere", enemy, {x, 1.9f, z + 8}, Vec3{0.45f});
    }
  }
  ParticleSystem& confetti = w.CreateObject("Confetti").AddComponent<ParticleSystem>();
  confetti.transform().SetPosition({0, 3, 10});
  confetti.emissionRate = 150;
  confetti.startLifetime = 2;
  confetti.randomColor = true;
  confetti.startSize = 0.15f;
  confetti.shapeAngle = 180;
  confetti.startSpeed = 3;
  confetti.gravityModifier = 0.3f;
  LineRenderer& laser = w.CreateObject("Laser").AddComponent<LineRenderer>();
  laser.positions = {{0.3f, 1.2f, -2}, {1.5f, 1.9f, 8}};
  laser.startColor = laser.endColor = Color::Red();
  laser.startWidth = laser.endWidth = 0.03f;
  w.CreateObject("Post").AddComponent<PostProcessVolume>().profile().vignette.intensity = 0.3f;
  Transform& canvas = AddCanvas(w);
  Text& score = Widget(w, canvas, {0.5f, 1}, {0, -80}, {400, 100}).AddComponent<Text>();
  score.text = "12345";
  score.fontSize = 72;
  score.alignment = TextAnchor::MiddleCenter;
  score.gameObject().AddComponent<Outline>();
  Text& level = Widget(w, canvas, {0, 1}, {150, -60}, {300, 60}).AddComponent<Text>();
  level.text = "Level 7";
  level.fontSize = 40;
  Slider& progress = Widget(w, canvas, {0.5f, 1}, {0, -160}, {500, 24}).AddComponent<Slider>();
  progress.SetMaxValue(9);
  progress.SetValue(4);
}

// Puts a letter the font has not drawn yet into its text every frame: each frame adds a
// glyph to the atlas, which then goes up to the GPU again (text whose letters keep changing).
class NewGlyphEachFrame : public Component {
  QD_COMPONENT(NewGlyphEachFrame)

 public:
  void Update() override {
    Text* text = gameObject().GetComponent<Text>();
    if (text == nullptr) return;
    const char32_t c = kFirst + next_++ % kCount;  // Latin-1's letters and signs: two-byte UTF-8
    text->text = "Score ";
    text->text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text->text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  static constexpr char32_t kFirst = 0xA1;  // the game's fonts hold Latin-1 and a few signs more
  static constexpr uint32_t kCount = 0x100 - 0xA1;

 private:
  uint32_t next_ = 0;
};

void BuildGameSceneNewGlyphs(World& w) {
  BuildGameScene(w);
  Transform& canvas = w.Find("Canvas")->transform();
  Text& label = Widget(w, canvas, {0.5f, 0}, {0, 200}, {600, 80}).AddComponent<Text>();
  label.fontSize = 44;
  label.alignment = TextAnchor::MiddleCenter;
  label.gameObject().AddComponent<NewGlyphEachFrame>();
}

void BuildCubes(World& w, bool instanced) {
  AddCamera(w, {0, 30, -45}, {0, 0, 10});
  AddSunAndSky(w, false);
  auto shared = MakeMaterial("cube", Color::White());
  for (int i = 0; i < 5000; ++i) {
    const float x = static_cast<float>(i % 50) - 25.0f, z = static_cast<float>(i / 50) * 0.6f;
    auto m = instanced ? shared : MakeMaterial("own", Color::White());
    Tint(Put(w, "box", m, {x, 0, z}, Vec3{0.4f}), HSVToRGB(static_cast<float>(i % 97) / 97.0f, 0.7f, 1));
  }
}

// Frames of a scene in the window; counters: frames per second and draw calls per frame.
void RunInWindow(benchmark::State& state, void (*build)(World&), float shadowDistance) {
  if (g_window == nullptr) {
    state.SkipWithError("no window: set SDL_VIDEODRIVER=offscreen or run with a display");
    return;
  }
  const float keepShadows = QualitySettings::shadowDistance;
  QualitySettings::shadowDistance = shadowDistance;
  {
    World world;
    RenderSystem& rs = RenderSystem::Of(world);
    g_window->MakeCurrent();
    rs.SetBackend(CreateGlBackend());
    rs.SetScreenSize(g_window->drawableWidth(), g_window->drawableHeight());
    build(world);
    for (int i = 0; i < 5; ++i) {  // upload meshes and glyphs before timing
      world.Tick(1.0f / 60);
      g_window->SwapBuffers();
    }
    for (auto _ : state) {
      world.Tick(1.0f / 60);
      g_window->SwapBuffers();
    }
    const RenderStats& s = rs.stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    rs.SetBackend(nullptr);
  }
  QualitySettings::shadowDistance = keepShadows;
}

void BM_LookScene(benchmark::State& state) { RunInWindow(state, BuildLookScene, 40); }
void BM_GameScene(benchmark::State& state) { RunInWindow(state, BuildGameScene, 40); }
void BM_GameSceneNoShadows(benchmark::State& state) { RunInWindow(state, BuildGameScene, 0); }
void BM_GameSceneNewGlyphEachFrame(benchmark::State& state) { RunInWindow(state, BuildGameSceneNewGlyphs, 40); }
void BM_Cubes5000Instanced(benchmark::State& state) {
  RunInWindow(state, [](World& w) { BuildCubes(w, true); }, 0);
}
void BM_Cubes5000InstancedShadows(benchmark::State& state) {
  RunInWindow(state, [](World& w) { BuildCubes(w, true); }, 80);
}
void BM_Cubes5000OneMaterialEach(benchmark::State& state) {
  RunInWindow(state, [](World& w) { BuildCubes(w, false); }, 0);
}
BENCHMARK(BM_LookScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameSceneNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fewer frames than the new letters it has (the atlas is the process's: run it once a process).
BENCHMARK(BM_GameSceneNewGlyphEachFrame)->Iterations(80)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cubes5000Instanced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cubes5000InstancedShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cubes5000OneMaterialEach)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side of a frame (culling, sorting, batching, effects, interface) without drawing.
void BM_FrameBuildNullBackend(benchmark::State& state) {
  World world;
  RenderSystem::Of(world).SetScreenSize(720, 1280);
  if (state.range(0) == 0) {
    BuildGameScene(world);
  } else {
    BuildCubes(world, true);
  }
  for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60);
  for (auto _ : state) world.Tick(1.0f / 60);
  state.counters["drawCalls"] = RenderSystem::Of(world).stats().drawCalls;
}
BENCHMARK(BM_FrameBuildNullBackend)->Arg(0)->Arg(1)->ArgNames({"cubes"})->Unit(benchmark::kMillisecond);

// Opens the window and shows the look scene's first frame, timed from process start.
void OpenWindowAndShowFirstFrame() {
  WindowDesc desc;
  desc.hidden = true;
  desc.vsync = false;
  std::string why;
  auto window = Window::Open(desc, &why);
  if (window == nullptr) {
    std::printf("render_bench: no window (%s); only the null-backend benchmarks run\n", why.c_str());
    return;
  }
  const double openedMs = std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count();
  {
    World world;
    RenderSystem& rs = RenderSystem::Of(world);
    window->MakeCurrent();
    rs.SetBackend(CreateGlBackend());
    rs.SetScreenSize(window->drawableWidth(), window->drawableHeight());
    BuildLookScene(world);
    world.Tick(1.0f / 60);
    PixelImage pixels;  // reading back waits until the frame is really drawn
    rs.backend().ReadPixels(pixels);
    window->SwapBuffers();
    const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count();
    std::printf(
        "render_bench: %dx%d, window and GL context %.1f ms after process start, first frame %.1f ms; "
        "graphics memory %d MB\n",
        window->drawableWidth(), window->drawableHeight(), openedMs, firstMs, SystemInfo::graphicsMemorySize());
    rs.SetBackend(nullptr);
  }
  g_window = window.release();
}

}  // namespace
}  // namespace qd

int main(int argc, char** argv) {
  qd::OpenWindowAndShowFirstFrame();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete qd::g_window;
  return 0;
}
