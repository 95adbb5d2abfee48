// Text drawn through the OpenGL backend while its font atlas keeps taking new glyphs: after
// each change the picture must be the one a fresh backend draws from the same atlas (a
// backend that never saw the earlier versions), and a text whose glyphs did not change must
// not move by a pixel. Runs wherever a GL context can be made (CI: SDL_VIDEODRIVER=offscreen),
// on desktop GL and again on OpenGL ES 3 (QD_GL=es).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {

constexpr int kFontSize = 72;
constexpr int kShownSize = kFontSize / 2;  // the canvas is laid out for 720×1280: half size here

// Two texts at the same size, so on the same atlas: one stays, one takes new letters.
struct TextScene {
  explicit TextScene(Window& window) {
    testsupport::DrawOnWindow(world, window);
    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().backgroundColor = Color{0.1f, 0.1f, 0.3f, 1};
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    still = &Label(canvas, "Still", 200);
    still->text = "SCORE 12345";
    changing = &Label(canvas, "Changing", -200);
  }
  ~TextScene() { RenderSystem::Of(world).SetBackend(nullptr); }  // while the context lives

  Text& Label(GameObject& canvas, const char* name, float y) {
    GameObject& o = world.CreateObject(name, &canvas.transform());
    RectTransform& r = o.AddComponent<RectTransform>();
    r.sizeDelta = {700, 160};
    r.SetAnchoredPosition({0, y});
    Text& t = o.AddComponent<Text>();
    t.fontSize = kFontSize;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
  }
  PixelImage Draw(const char* dumpName) {
    world.Tick(1.0f / 60);
    PixelImage img;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img));
    // Set QD_LOOK_DUMP_DIR to look at the pictures.
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + dumpName + ".png", img);
    return img;
  }
  Rect Area(const Text& t) const { return t.GetComponent<RectTransform>()->screenRect(); }

  World world;
  Text* still = nullptr;
  Text* changing = nullptr;
};

int LitPixels(const PixelImage& img, Rect r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (img.At(x, y).r > 0.7f) ++n;
    }
  }
  return n;
}

// Pixels of `r` that differ by more than one step of 255 in some channel.
int DifferentPixels(const PixelImage& a, const PixelImage& b, Rect r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const Color p = a.At(x, y), q = b.At(x, y);
      const float d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (d > 1.5f / 255) ++n;
    }
  }
  return n;
}

class TextAtlasLookTest : public testsupport::LookWindowTest {
 protected:
  void SetUp() override {
    LookWindowTest::SetUp();
    if (IsSkipped()) return;
    if (Font::Default()->AtlasFor(kShownSize) == nullptr) GTEST_SKIP() << "content/fonts/DejaVuSans.ttf cannot be read";
  }
};

TEST_F(TextAtlasLookTest, TextReadsRightAfterEveryAtlasChange) {
  const Texture& atlas = Font::Default()->AtlasFor(kShownSize)->texture();
  TextScene scene(*window_);
  scene.changing->text = "Ready";
  const PixelImage first = scene.Draw("atlas-0");
  const Rect stillArea = scene.Area(*scene.still), changingArea = scene.Area(*scene.changing);
  ASSERT_GT(LitPixels(first, stillArea), 200);

  // Latin-1's letters, six new ones a step: every step adds glyphs to the atlas.
  const char* const steps[] = {"ÀÁÂÃÄÅ", "ÆÇÈÉÊË", "ÌÍÎÏÐÑ", "ÒÓÔÕÖØ", "ÙÚÛÜÝÞ", "ßàáâãä", "åæçèéê"};
  int step = 0;
  for (const char* letters : steps) {
    const uint64_t before = atlas.version();
    scene.changing->text = letters;
    const std::string name = "atlas-" + std::to_string(++step);
    const PixelImage shown = scene.Draw(name.c_str());
    ASSERT_GT(atlas.version(), before) << letters << " were in the atlas already: nothing to test";

    // A backend of its own, uploading the atlas for the first time, draws the same picture.
    TextScene fresh(*window_);
    fresh.changing->text = letters;
    const PixelImage reference = fresh.Draw((name + "-fresh").c_str());
    EXPECT_GT(LitPixels(shown, changingArea), 150) << letters;
    EXPECT_EQ(DifferentPixels(shown, reference, changingArea), 0) << letters;
    EXPECT_EQ(DifferentPixels(shown, first, stillArea), 0) << "the unchanged text after " << letters;
  }
}

}  // namespace
}  // namespace qd
