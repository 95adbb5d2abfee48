// The look of a small scene drawn by the OpenGL backend at 360×640 and read back: colours
// where each thing belongs, fog, the background gradient, post effects, shadows and the
// interface. Runs wherever a GL context can be made (CI: SDL_VIDEODRIVER=offscreen).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {


// One hidden window for the whole program; each test gives its world a backend on it.
class LookTest : public testsupport::LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    if (IsSkipped()) return;
    testsupport::DrawOnWindow(world, *window_);
    ASSERT_EQ(RenderSystem::Of(world).screenWidth(), kWidth);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 0, -10});
    camera->backgroundColor = Color::Black();
  }
  void TearDown() override {
    QualitySettings::shadowDistance = 40.0f;
    QualitySettings::shadowStyle = ShadowStyle::Automatic;
    if (window_ != nullptr) RenderSystem::Of(world).SetBackend(nullptr);  // while the context lives
  }

  // Draws a frame and reads it back.
  PixelImage Render(const char* dumpName) {
    world.Tick(1.0f / 60);
    PixelImage img;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img));
    // Set QD_LOOK_DUMP_DIR to look at the pictures.
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + dumpName + ".png", img);
    return img;
  }
  Color At(const PixelImage& img, Vec3 worldPoint) const {
    const Vec3 s = camera->WorldToScreenPoint(worldPoint);
    return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  static std::shared_ptr<Material> Unlit(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->unlit = true;
    return m;
  }
  MeshRenderer& Put(std::shared_ptr<const Mesh> mesh, std::vector<std::shared_ptr<const Material>> materials, Vec3 at,
                    float scale = 1.0f) {
    GameObject& o = world.CreateObject("piece");
    o.AddComponent<MeshFilter>().mesh = std::move(mesh);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.materials = std::move(materials);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(Vec3{scale});
    return r;
  }
  // Linear fog from `start` to `end` (world units from the camera) in `colour`.
  RenderSettings& LinearFog(Color colour, float start, float end) {
    RenderSettings& env = RenderSystem::Of(world).settings();
    env.fog = true;
    env.fogMode = FogMode::Linear;
    env.fogColor = colour;
    env.fogStartDistance = start;
    env.fogEndDistance = end;
    return env;
  }
  static void Tint(Renderer& r, Color c, int slot = 0) {
    MaterialPropertyBlock b;
    b.SetColor("_BaseColor", c);
    r.SetPropertyBlock(b, slot);
  }

  World world;
  Camera* camera = nullptr;
};

void ExpectColor(Color got, Color want, float tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

float Brightness(Color c) { return c.r + c.g + c.b; }

// Two quads side by side facing the camera: sub-mesh 0 on the left, 1 on the right.
std::shared_ptr<const Mesh> TwoSlotPanel() {
  auto m = std::make_shared<Mesh>("panel");
  m->SetVertices({{-1, -0.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {-1, 0.5f, 0},
                  {0, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}, {0, 0.5f, 0}});
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
  m->RecalculateNormals();
  return m;
}

// QD_GL=es (the second run of these tests) must really draw through OpenGL ES 3, the
// phones' and browsers' path; otherwise a desktop context.
TEST_F(LookTest, TheContextIsTheKindTheEnvironmentAsksFor) {
  const char* asked = std::getenv("QD_GL");
  const gl::ContextKind kind = gl::CurrentContext();
  const bool es = asked != nullptr && std::string(asked) == "es";
  EXPECT_EQ(kind.es, es) << reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_GE(kind.version, es ? 30 : 33);
}

TEST_F(LookTest, SceneColoursFogBackgroundAndPostEffects) {
  auto shared = Unlit("shared white");
  auto slotB = Unlit("slot b");
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  MeshRenderer& box = Put(RenderAssets::FindMesh("box"), {shared}, {-1.8f, 2.8f, 0});
  box.castShadows = false;  // it stands between the light and the lit sphere
  MeshRenderer& capsule = Put(RenderAssets::FindMesh("capsule"), {shared}, {-1.8f, -1.5f, 0});
  MeshRenderer& cylinder = Put(RenderAssets::FindMesh("cylinder"), {shared}, {1.8f, -1.5f, 0});
  Put(RenderAssets::FindMesh("quad"), {shared}, {0, -1.5f, 0}, 0.8f);  // no block: the material as it is
  MeshRenderer& panel = Put(TwoSlotPanel(), {shared, slotB}, {0, 0.8f, 0}, 1.2f);
  MeshRenderer& far = Put(RenderAssets::FindMesh("box"), {shared}, {0, -3.5f, 25}, 2.0f);
  Tint(box, red);
  Tint(capsule, blue);
  Tint(cylinder, yellow);
  Tint(panel, Color{1, 0, 1, 1}, 0);
  Tint(panel, Color{0, 1, 1, 1}, 1);
  Tint(far, red);
  // A lit sphere, lit from its left (the light travels along +X).
  auto lit = std::make_shared<Material>();
  lit->name = "lit";
  MeshRenderer& sphere = Put(RenderAssets::FindMesh("sphere"), {lit}, {1.8f, 2.8f, 0}, 1.5f);
  Tint(sphere, green);
  GameObject& sun = world.CreateObject("Sun");
  sun.AddComponent<Light>();
  sun.transform().SetEulerAngles({0, 90, 0});

  RenderSettings& env = LinearFog(Color{0.5f, 0.5f, 0.5f, 1}, 15, 40);
  env.ambientLight = Color{0.3f, 0.3f, 0.3f, 1};

  GradientBackground& sky = world.CreateObject("Sky").AddComponent<GradientBackground>();
  sky.topColor = Color{0.1f, 0.2f, 0.8f, 1};
  sky.bottomColor = Color{0.9f, 0.6f, 0.2f, 1};

  const PixelImage plainImage = Render("scene-plain");
  const RenderStats glStats = RenderSystem::Of(world).stats();

  // Each primitive's colour where it belongs.
  ExpectColor(At(plainImage, {-1.8f, 2.8f, -0.5f}), red, 0.02f, "box");
  ExpectColor(At(plainImage, {-1.8f, -1.5f, -0.5f}), blue, 0.02f, "capsule");
  ExpectColor(At(plainImage, {1.8f, -1.5f, -0.5f}), yellow, 0.02f, "cylinder");
  // The two material slots of one renderer, each with its own block colour.
  ExpectColor(At(plainImage, {-0.6f, 0.8f, 0}), Color{1, 0, 1, 1}, 0.02f, "panel slot 0");
  ExpectColor(At(plainImage, {0.6f, 0.8f, 0}), Color{0, 1, 1, 1}, 0.02f, "panel slot 1");
  // The shared material itself stayed white for a renderer without a block.
  ExpectColor(At(plainImage, {0, -1.5f, 0}), Color::White(), 0.02f, "shared material");
  EXPECT_EQ(shared->baseColor, Color::White());

  // The lit sphere: green, brighter on the side facing the light.
  const Color litSide = At(plainImage, {1.8f - 0.6f, 2.8f, -0.3f});
  const Color darkSide = At(plainImage, {1.8f + 0.6f, 2.8f, -0.3f});
  EXPECT_GT(litSide.g, litSide.r + litSide.b);
  EXPECT_GT(litSide.g, darkSide.g + 0.3f);
  EXPECT_NEAR(darkSide.g, 0.3f, 0.05f);  // ambient only

  // The far box is mostly fog: 35 units away, fog from 15 to 40.
  const Color fogged = At(plainImage, {0, -3.5f, 24});
  const float keep = (40.0f - 34.0f) / 25.0f;
  ExpectColor(fogged, Lerp(env.fogColor, red, keep), 0.06f, "fogged box");

  // The gradient: top colour at the top, bottom colour at the bottom.
  ExpectColor(plainImage.At(180, kHeight - 1), sky.topColor, 0.02f, "background top");
  ExpectColor(plainImage.At(180, 0), sky.bottomColor, 0.02f, "background bottom");
  const Color middle = plainImage.At(180, kHeight / 2 + 130);
  EXPECT_GT(middle.b, sky.bottomColor.b + 0.1f);
  EXPECT_LT(middle.b, sky.topColor.b - 0.1f);

  // The GL backend's draw calls are the ones the frame asks for.
  EXPECT_EQ(glStats.drawCalls, CountDrawCalls(RenderSystem::Of(world).lastFrame()).drawCalls);
  EXPECT_GT(glStats.drawCalls, 5);

  // Post effects: corners darker with the vignette, the colour filter multiplies.
  PostProcessVolume& volume = world.CreateObject("Post").AddComponent<PostProcessVolume>();
  volume.profile().vignette.intensity = 0.6f;
  volume.profile().colorGrading.colorFilter = Color{1, 1, 0.5f, 1};
  const PixelImage postImage = Render("scene-post");
  for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}}) {
    EXPECT_LT(Brightness(postImage.At(x, y)), 0.7f * Brightness(plainImage.At(x, y))) << x << "," << y;
  }
  const Color before = At(plainImage, {0.6f, 0.8f, 0}), after = At(postImage, {0.6f, 0.8f, 0});
  EXPECT_NEAR(after.g, before.g, 0.02f);  // near the centre: no vignette
  EXPECT_NEAR(after.b, before.b * 0.5f, 0.02f);
  // The volume's shared profile was left alone.
  EXPECT_FLOAT_EQ(volume.sharedProfile.vignette.intensity, 0);

  // A black vignette with a colour filter is one multiply; a vignette of any other colour
  // takes the filter and the vignette one after the other. A colour too dark to see
  // apart from black must give the same picture both ways.
  EXPECT_TRUE(PostInOneDraw(RenderSystem::Of(world).lastFrame()));
  volume.profile().vignette.color = Color{0, 0, 0.001f, 1};
  const PixelImage twoDraws = Render("scene-post-two-draws");
  EXPECT_FALSE(PostInOneDraw(RenderSystem::Of(world).lastFrame()));
  EXPECT_EQ(RenderSystem::Of(world).stats().drawCalls, CountDrawCalls(RenderSystem::Of(world).lastFrame()).drawCalls);
  int differing = 0;
  for (int y = 0; y < kHeight; y += 3) {
    for (int x = 0; x < kWidth; x += 3) {
      const Color a = postImage.At(x, y), b = twoDraws.At(x, y);
      if (std::abs(a.r - b.r) > 2.5f / 255 || std::abs(a.g - b.g) > 2.5f / 255 || std::abs(a.b - b.b) > 2.5f / 255) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// The fog follows the view depth of each pixel, even across a floor whose two triangles
// reach from behind the camera far into the fog: near ground clear, then the linear ramp,
// the same to the side as straight ahead.
TEST_F(LookTest, FogFollowsTheViewDepthAcrossALargeFloor) {
  const Color ground{0.9f, 0.2f, 0.1f, 1};
  MeshRenderer& floor = Put(RenderAssets::FindMesh("box"), {Unlit("floor")}, {0, -2, 90});
  floor.transform().SetLocalScale({20, 0.1f, 200});
  Tint(floor, ground);
  const RenderSettings& env = LinearFog(Color{0.2f, 0.6f, 0.9f, 1}, 15, 40);

  const PixelImage img = Render("fog-floor");
  const float top = -1.95f;  // the floor's upper face; the camera stands at z = -10
  struct Probe {
    float x, depth;
  };
  for (const Probe p : {Probe{0, 12}, Probe{0, 20}, Probe{0, 27.5f}, Probe{3, 27.5f}, Probe{-3, 27.5f}, Probe{0, 35}}) {
    const float keep = std::clamp((40 - p.depth) / 25, 0.0f, 1.0f);
    const std::string what = "floor at x " + std::to_string(p.x) + ", depth " + std::to_string(p.depth);
    ExpectColor(At(img, {p.x, top, p.depth - 10}), Lerp(env.fogColor, ground, keep), 0.03f, what.c_str());
  }
}

// The shadow tests run with each way of drawing shadows.
class ShadowLookTest : public LookTest, public ::testing::WithParamInterface<ShadowStyle> {
 protected:
  void SetUp() override {
    LookTest::SetUp();
    QualitySettings::shadowStyle = GetParam();
  }
};
std::string StyleName(const ::testing::TestParamInfo<ShadowStyle>& p) {
  return p.param == ShadowStyle::Map ? "Map" : "Flat";
}
INSTANTIATE_TEST_SUITE_P(Styles, ShadowLookTest, ::testing::Values(ShadowStyle::Map, ShadowStyle::Flat), StyleName);

TEST_P(ShadowLookTest, ShadowsFallFromTheLightUntilShadowDistanceIsZero) {
  camera->transform().SetPosition({0, 10, -6});
  camera->transform().LookAt({0, 0, 0});
  auto ground = std::make_shared<Material>();
  ground->name = "ground";
  Put(RenderAssets::FindMesh("plane"), {ground}, {0, 0, 0});
  Put(RenderAssets::FindMesh("box"), {ground}, {0, 1, 0});
  Put(RenderAssets::FindMesh("plane"), {ground}, {-2, 1, 0}, 0.1f);  // a one-sided shelf, 1 × 1
  GameObject& sun = world.CreateObject("Sun");
  sun.AddComponent<Light>().intensity = 0.7f;  // lit floor: 0.3 + 0.7, not past white
  sun.transform().SetEulerAngles({90, 0, 0});  // straight down
  RenderSystem::Of(world).settings().ambientLight = Color{0.3f, 0.3f, 0.3f, 1};

  // Under the box its top and bottom faces both cast: still ambient, not darker.
  const PixelImage withShadows = Render("shadow-on");
  const Color under = At(withShadows, {0, 0, -0.4f});
  const Color open = At(withShadows, {2, 0, -0.4f});
  EXPECT_NEAR(under.r, 0.3f, 0.05f);  // ambient only
  EXPECT_GT(open.r, 0.95f);
  EXPECT_NEAR(At(withShadows, {-2, 0, -0.3f}).r, 0.3f, 0.05f) << "under the shelf";
  EXPECT_EQ(RenderSystem::Of(world).stats().shadowDrawCalls, 2);

  QualitySettings::shadowDistance = 0;
  const PixelImage without = Render("shadow-off");
  EXPECT_GT(At(without, {0, 0, -0.4f}).r, 0.95f);
  EXPECT_EQ(RenderSystem::Of(world).stats().shadowDrawCalls, 0);
}

// A character (a capsule body and a sphere head, as the game's rigs are built) standing
// in a slanting light: the floor where its shadow falls is dark, the floor on its other
// side lit, and the shadow map was drawn from the shapes' coarse meshes.
TEST_P(ShadowLookTest, CharactersCastShadowsOnTheFloorThroughTheirCoarseMeshes) {
  camera->transform().SetPosition({0, 6, -8});
  camera->transform().LookAt({0, 0.5f, 0});
  auto lit = std::make_shared<Material>();
  lit->name = "lit";
  Put(RenderAssets::FindMesh("plane"), {lit}, {0, 0, 0});
  Put(RenderAssets::FindMesh("capsule"), {lit}, {0, 1, 0});
  Put(RenderAssets::FindMesh("sphere"), {lit}, {0, 2.3f, 0}, 0.6f);
  GameObject& sun = world.CreateObject("Sun");
  sun.AddComponent<Light>();
  sun.transform().SetEulerAngles({45, 90, 0});
  RenderSystem::Of(world).settings().ambientLight = Color{0.3f, 0.3f, 0.3f, 1};

  const PixelImage img = Render("character-shadow");
  const Vec3 d = sun.transform().forward();
  ASSERT_LT(d.y, -0.5f);
  auto floorBelowAlongLight = [&](Vec3 from, float sign) {
    const Vec3 p = from + sign * d * (from.y / -d.y);
    return Vec3{p.x, 0, p.z};
  };
  for (float height : {0.6f, 1.2f, 1.8f}) {
    const Vec3 body{0, height, 0};
    const Color shadowed = At(img, floorBelowAlongLight(body, 1));
    const Color open = At(img, floorBelowAlongLight(body, -1));
    EXPECT_LT(Brightness(shadowed), 0.6f * Brightness(open)) << "height " << height;
    EXPECT_NEAR(shadowed.r, 0.3f, 0.06f) << "height " << height << ": ambient only in the shadow";
  }
  const Color headShadow = At(img, floorBelowAlongLight({0, 2.3f, 0}, 1));
  EXPECT_NEAR(headShadow.r, 0.3f, 0.06f);

  int coarse = 0;
  for (const DrawBatch& b : RenderSystem::Of(world).lastFrame().shadowCasters) {
    EXPECT_TRUE(b.mesh->name == "plane" || b.mesh->name.ends_with("(coarse)")) << b.mesh->name;
    if (b.mesh->name.ends_with("(coarse)")) {
      ++coarse;
      EXPECT_LT(b.mesh->GetTriangles(0).size(), RenderAssets::FindMesh("capsule")->GetTriangles(0).size() / 4);
    }
  }
  EXPECT_EQ(coarse, 2);
}

// What receives no shadows (the game's characters) stays lit where it stands in one.
TEST_P(ShadowLookTest, WhatReceivesNoShadowsStaysLitInsideAShadow) {
  camera->transform().SetPosition({0, 6, -8});
  camera->transform().LookAt({1.5f, 0.5f, 0});
  auto lit = std::make_shared<Material>();
  lit->name = "lit";
  auto unshaded = std::make_shared<Material>();
  unshaded->name = "receives none";
  unshaded->receiveShadows = false;
  Put(RenderAssets::FindMesh("plane"), {lit}, {0, 0, 0});
  Put(RenderAssets::FindMesh("box"), {lit}, {0, 2, 0}).transform().SetLocalScale({1, 4, 1});  // a pillar
  GameObject& sun = world.CreateObject("Sun");
  sun.AddComponent<Light>().intensity = 0.7f;
  sun.transform().SetEulerAngles({45, 90, 0});
  RenderSystem::Of(world).settings().ambientLight = Color{0.3f, 0.3f, 0.3f, 1};
  const Vec3 d = sun.transform().forward();
  auto floorInShadow = [&](float height) { return Vec3{0, height, 0} + d * (height / -d.y); };
  // A box, and a rug lying on the floor, both in the pillar's shadow.
  const Vec3 boxAt = floorInShadow(3), rugAt = floorInShadow(1.2f) + Vec3{0, 0.001f, 0};
  Put(RenderAssets::FindMesh("box"), {unshaded}, {boxAt.x, 0.25f, boxAt.z}, 0.5f);
  Put(RenderAssets::FindMesh("plane"), {unshaded}, rugAt, 0.05f);

  const PixelImage img = Render("unshaded-in-shadow");
  const float litTop = 0.3f + 0.7f * -d.y;
  EXPECT_NEAR(At(img, floorInShadow(2)).r, 0.3f, 0.05f) << "the floor in the pillar's shadow";
  EXPECT_NEAR(At(img, {boxAt.x, 0.5f, boxAt.z}).r, litTop, 0.05f) << "the box's top";
  EXPECT_NEAR(At(img, rugAt).r, litTop, 0.05f) << "the rug";
}

TEST_F(LookTest, SteadyFramesAllocateNothingOnTheGlBackend) {
  auto lit = std::make_shared<Material>();
  for (int i = 0; i < 50; ++i) {
    Tint(Put(RenderAssets::FindMesh(i % 2 == 0 ? "box" : "sphere"), {lit}, {static_cast<float>(i % 10) - 5, -2, static_cast<float>(i / 10) * 2}),
         HSVToRGB(static_cast<float>(i) / 50.0f, 1, 1));
  }
  world.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({50, 20, 0});
  world.CreateObject("Sky").AddComponent<GradientBackground>();
  world.CreateObject("Post").AddComponent<PostProcessVolume>().profile().vignette.intensity = 0.5f;
  GameObject& canvasObj = world.CreateObject("Canvas");
  canvasObj.AddComponent<Canvas>();
  GameObject& label = world.CreateObject("Score", &canvasObj.transform());
  label.AddComponent<RectTransform>().sizeDelta = {400, 100};
  label.AddComponent<Text>().text = "12345";
  for (int i = 0; i < 20; ++i) world.Tick(1.0f / 60);
  const long before = test::AllocationCount();  // C++ only: the driver's C code uses malloc
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_GT(RenderSystem::Of(world).stats().shadowDrawCalls, 0);
}

TEST_F(LookTest, InterfaceDrawsOverTheSceneWhereItsRectanglesAre) {
  if (Font::Default()->AtlasFor(16) == nullptr) GTEST_SKIP() << "content/fonts/DejaVuSans.ttf cannot be read";
  GradientBackground& sky = world.CreateObject("Sky").AddComponent<GradientBackground>();
  sky.topColor = sky.bottomColor = Color{0.1f, 0.1f, 0.3f, 1};
  GameObject& canvasObj = world.CreateObject("Canvas");
  canvasObj.AddComponent<Canvas>();  // laid out for 720×1280: half size here
  auto widget = [&](const char* name, Vec2 anchor, Vec2 pos, Vec2 size) -> GameObject& {
    GameObject& o = world.CreateObject(name, &canvasObj.transform());
    RectTransform& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    r.SetAnchoredPosition(pos);
    return o;
  };
  GameObject& title = widget("Title", {0.5f, 1}, {0, -100}, {600, 120});
  Text& text = title.AddComponent<Text>();
  text.text = "QUICKDRAW";
  text.fontSize = 80;
  text.alignment = TextAnchor::MiddleCenter;
  GameObject& bar = widget("Boss bar", {0.5f, 0.5f}, {0, 0}, {400, 80});
  Image& image = bar.AddComponent<Image>();
  image.color = Color::Red();
  image.fillAmount = 0.5f;
  GameObject& progress = widget("Progress", {0.5f, 0}, {0, 100}, {600, 40});
  Slider& slider = progress.AddComponent<Slider>();
  slider.backgroundColor = Color::Black();
  slider.fillColor = Color::Green();
  slider.SetMaxValue(10);
  slider.SetValue(3);

  const PixelImage img = Render("interface");

  // Text pixels inside the text's rectangle, none just below it.
  const Rect tr = title.GetComponent<RectTransform>()->screenRect();
  auto whitePixels = [&](Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const Color c = img.At(x, y);
        if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++n;
      }
    }
    return n;
  };
  EXPECT_GT(whitePixels(tr), 300);
  EXPECT_EQ(whitePixels(Rect{tr.x, tr.y - 40, tr.width, 35}), 0);

  // The image's fill covers only its left half.
  const Rect ir = bar.GetComponent<RectTransform>()->screenRect();
  const int midY = static_cast<int>(ir.center().y);
  ExpectColor(img.At(static_cast<int>(ir.x + ir.width * 0.1f), midY), Color::Red(), 0.02f, "image left");
  ExpectColor(img.At(static_cast<int>(ir.x + ir.width * 0.45f), midY), Color::Red(), 0.02f, "image, left of half");
  ExpectColor(img.At(static_cast<int>(ir.x + ir.width * 0.55f), midY), sky.topColor, 0.02f, "image, right of half");

  // The slider's fill ends at its value, 3 of 10.
  const Rect sr = progress.GetComponent<RectTransform>()->screenRect();
  const int sy = static_cast<int>(sr.center().y);
  ExpectColor(img.At(static_cast<int>(sr.x + sr.width * 0.25f), sy), Color::Green(), 0.02f, "slider fill");
  ExpectColor(img.At(static_cast<int>(sr.x + sr.width * 0.35f), sy), Color::Black(), 0.02f, "slider background");
  ExpectColor(img.At(static_cast<int>(sr.x + sr.width * 0.9f), sy), Color::Black(), 0.02f, "slider background end");
}

// The close request stays with the shared window; no other test pumps its events.
TEST_F(LookTest, WindowEventsFeedThePointerAndKeysAndCloseEndsTheLoop) {
  Input& input = world.input();
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 100;
  e.button.y = 40;  // window points from the top-left
  push(e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  push(e);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), (Vec2{100, kHeight - 40}));  // pixels from the bottom-left
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  input.EndFrame();

  // Touch: the first finger is the pointer, a second one is ignored.
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 40;
  push(e);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  input.EndFrame();
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  push(f);
  f.tfinger.fingerId = 8;
  f.tfinger.x = 0.9f;
  push(f);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), (Vec2{0.25f * kWidth, 0.25f * kHeight}));
  f.type = SDL_FINGERUP;  // the second finger lifts: nothing
  push(f);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_TRUE(input.GetMouseButton(0));
  f.tfinger.fingerId = 7;
  push(f);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_FALSE(input.GetMouseButton(0));

  // Hidden (a background tab, a minimised window) and shown again: the loop pauses, then
  // hears once that the time away is not the game's.
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_HIDDEN;
  push(e);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_TRUE(window_->hidden());
  EXPECT_FALSE(window_->TakeShownAgain());
  e.window.event = SDL_WINDOWEVENT_SHOWN;
  push(e);
  EXPECT_TRUE(window_->PumpEvents(input));
  EXPECT_FALSE(window_->hidden());
  EXPECT_TRUE(window_->TakeShownAgain());
  EXPECT_FALSE(window_->TakeShownAgain());

  e = SDL_Event{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(window_->PumpEvents(input));
  EXPECT_TRUE(window_->closeRequested());
}

}  // namespace
}  // namespace qd
