// The 3D view drawn smaller and stretched over the screen, read back from the OpenGL
// backend: the scene, its shadows and the post effects come out as at full size (softer
// only at the edges), while the interface over it stays as sharp as a frame drawn wholly
// at full size, not as soft as a frame drawn smaller and stretched as a whole would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gradient_background.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {

constexpr float kSmallest = SceneScale::kMinScale;

float Difference(Color p, Color q) { return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}); }

// Pixels of `r` (or of the whole picture) that differ by more than `steps` of 255.
int DifferentPixels(const PixelImage& a, const PixelImage& b, Rect r, float steps = 2.5f) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (Difference(a.At(x, y), b.At(x, y)) > steps / 255) ++n;
    }
  }
  return n;
}

// `img` resampled to `width`×`height` by linear filtering, as a GPU stretches a texture.
PixelImage Resample(const PixelImage& img, int width, int height) {
  PixelImage out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float sx =
          (static_cast<float>(x) + 0.5f) * static_cast<float>(img.width) / static_cast<float>(width) - 0.5f;
      const float sy =
          (static_cast<float>(y) + 0.5f) * static_cast<float>(img.height) / static_cast<float>(height) - 0.5f;
      const int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, img.width - 1);
      const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, img.height - 1);
      const int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
      const float fx = std::clamp(sx - static_cast<float>(x0), 0.0f, 1.0f);
      const float fy = std::clamp(sy - static_cast<float>(y0), 0.0f, 1.0f);
      for (size_t c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) {
          return static_cast<float>(
              img.rgba[(static_cast<size_t>(py) * static_cast<size_t>(img.width) + static_cast<size_t>(px)) * 4 + c]);
        };
        const float v =
            (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + c] =
            static_cast<uint8_t>(std::lround(v));
      }
    }
  }
  return out;
}

class SceneScaleLookTest : public testsupport::LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    if (IsSkipped()) return;
    if (Font::Default()->AtlasFor(36) == nullptr) GTEST_SKIP() << "content/fonts/DejaVuSans.ttf cannot be read";
    testsupport::DrawOnWindow(world, *window_);
    // A lit floor with a box above it, its shadow straight below, seen from above at a
    // slant; the sky beyond the floor's far edge.
    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 10, -6});
    cam.transform().LookAt({0, 0, 0});
    auto ground = std::make_shared<Material>();
    ground->name = "ground";
    Put(ground, "plane", {0, 0, 0});
    Put(ground, "box", {0, 3, 0});
    GameObject& sun = world.CreateObject("Sun");
    sun.AddComponent<Light>().intensity = 0.6f;
    sun.transform().SetEulerAngles({90, 0, 0});  // straight down
    RenderSystem::Of(world).settings().ambientLight = Color{0.3f, 0.3f, 0.3f, 1};
    GradientBackground& sky = world.CreateObject("Sky").AddComponent<GradientBackground>();
    sky.topColor = sky.bottomColor = Color{0.1f, 0.15f, 0.4f, 1};
    PostProcessVolume& post = world.CreateObject("Post").AddComponent<PostProcessVolume>();
    post.profile().vignette.intensity = 0.5f;
    post.profile().colorGrading.colorFilter = Color{1, 0.9f, 0.8f, 1};
    // A score line at the top, over the sky, at the size it has on a phone's screen.
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();  // laid out for 720×1280: half size here
    GameObject& label = world.CreateObject("Score", &canvas.transform());
    RectTransform& r = label.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.sizeDelta = {600, 90};
    r.SetAnchoredPosition({0, -60});
    Text& text = label.AddComponent<Text>();
    text.text = "SCORE 12345";
    text.fontSize = 64;
    text.alignment = TextAnchor::MiddleCenter;
    score = &r;
  }
  void TearDown() override {
    if (window_ != nullptr) RenderSystem::Of(world).SetBackend(nullptr);  // while the context lives
  }

  void Put(const std::shared_ptr<Material>& material, const char* mesh, Vec3 at) {
    GameObject& o = world.CreateObject(mesh);
    o.AddComponent<MeshFilter>().mesh = RenderAssets::FindMesh(mesh);
    o.AddComponent<MeshRenderer>().materials = {material};
    o.transform().SetPosition(at);
  }
  PixelImage Render(float scale, const std::string& dumpName) {
    RenderSystem::Of(world).sceneScale().SetScale(scale);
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

  World world;
  Camera* camera = nullptr;
  RectTransform* score = nullptr;
};

TEST_F(SceneScaleLookTest, TheSceneIsStretchedAndTheInterfaceStaysSharp) {
  const PixelImage full = Render(1, "scene-scale-full");
  const PixelImage smaller = Render(kSmallest, "scene-scale-0.6");
  const RenderStats& stats = RenderSystem::Of(world).stats();
  EXPECT_EQ(stats.drawCalls, CountDrawCalls(RenderSystem::Of(world).lastFrame()).drawCalls);
  const Rect text = score->screenRect();
  const Rect whole{0, 0, static_cast<float>(full.width), static_cast<float>(full.height)};

  // The same picture away from the edges: the floor lit and in the box's shadow, the
  // box's top, the sky, each with the colour filter, and the vignette in the corners.
  for (Vec3 p : {Vec3{3, 0, -2}, Vec3{0, 0, 0}, Vec3{0, 3.5f, 0}, Vec3{-3, 0, 3}}) {
    EXPECT_LT(Difference(At(smaller, p), At(full, p)), 3.0f / 255) << p.x << "," << p.y << "," << p.z;
  }
  EXPECT_LT(At(full, {0, 0, 0}).r, 0.5f * At(full, {3, 0, -2}).r) << "no shadow: nothing to compare";
  for (auto [x, y] : {std::pair{2, 2}, {full.width - 3, full.height - 3}}) {
    EXPECT_LT(Difference(smaller.At(x, y), full.At(x, y)), 3.0f / 255) << x << "," << y;
  }
  // But drawn with fewer pixels: the box's and the floor's outlines are softer.
  EXPECT_GT(DifferentPixels(smaller, full, whole, 8), 100);

  // The text is the full-size frame's, pixel for pixel; a frame drawn smaller as a whole
  // and stretched would have blurred most of its letters' pixels.
  const PixelImage wholeFrameStretched =
      Resample(Resample(full, ScaledSceneSize(full.width, kSmallest), ScaledSceneSize(full.height, kSmallest)),
               full.width, full.height);
  const int blurred = DifferentPixels(wholeFrameStretched, full, text, 8);
  ASSERT_GT(blurred, 400) << "the text is too small to tell";
  EXPECT_EQ(DifferentPixels(smaller, full, text, 2.5f), 0);
}

TEST_F(SceneScaleLookTest, EachScaleDrawsTheSamePictureAgainAndFullSizeIsTheScreenItself) {
  // From scale to scale and back: each size drawn again gives its own picture (the buffers
  // made for a size are made anew for the next), and scale 1 draws on the screen again.
  const PixelImage full = Render(1, "scene-scale-1");
  const PixelImage at08 = Render(0.8f, "scene-scale-0.8");
  const PixelImage at06 = Render(kSmallest, "scene-scale-0.6");
  const Rect whole{0, 0, static_cast<float>(full.width), static_cast<float>(full.height)};
  EXPECT_GT(DifferentPixels(at08, at06, whole, 8), 100);
  EXPECT_EQ(DifferentPixels(Render(0.8f, "scene-scale-0.8-again"), at08, whole, 1.5f), 0);
  EXPECT_EQ(DifferentPixels(Render(1, "scene-scale-1-again"), full, whole, 1.5f), 0);
  EXPECT_EQ(RenderSystem::Of(world).stats().drawCalls, CountDrawCalls(RenderSystem::Of(world).lastFrame()).drawCalls);
  // Below the smallest scale is the smallest scale.
  EXPECT_EQ(DifferentPixels(Render(0.3f, "scene-scale-0.3"), at06, whole, 1.5f), 0);
}

}  // namespace
}  // namespace qd
