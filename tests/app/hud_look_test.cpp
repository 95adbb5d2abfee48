// The game's screens drawn for real: the HUD after the first tap, a floating score text
// over the runner and the level-passed screen, read back from an offscreen window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "game/ui/FloatingText.h"
#include "game/ui/MenuController.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {

constexpr int kWidth = 360, kHeight = 640;

class HudLookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = testsupport::OpenLookWindow(kWidth, kHeight, why_);
  }

  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    testsupport::DrawOnWindow(world, *window_);
    LoadResult loaded = SceneManager::LoadScene("HudShowcase");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
    Run(0.1f);
  }
  void TearDown() override {
    if (window_ != nullptr) RenderSystem::Of(world).SetBackend(nullptr);
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) world.Tick(1.0f / 60);
  }
  PixelImage Shot(const char* name) {
    PixelImage img;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img));
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }
  // Pixels inside a box (screen pixels from the bottom-left) that pass a test.
  static int Count(const PixelImage& img, int x0, int y0, int x1, int y1, const std::function<bool(Color)>& pass) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pass(img.At(x, y)) ? 1 : 0;
    }
    return n;
  }
  static bool White(Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
  World world;
};

TEST_F(HudLookTest, HudFloatingTextAndLevelPassedScreen) {
  MenuController* menu = MenuController::Instance();
  ASSERT_NE(menu, nullptr);
  // The start screen is up and darkens the scene; the first tap takes it away and brings the HUD.
  menu->HideStartMenu();
  menu->UpdateHudScore(1450);
  Run(1.0f);
  PixelImage hud = Shot("hud");
  // The score stands in white at the top centre (box 520×100 at 40 px from the top, half scale).
  int scorePixels = Count(hud, kWidth / 2 - 130, kHeight - 20 - 50, kWidth / 2 + 130, kHeight - 20, White);
  EXPECT_GT(scorePixels, 150) << "no score text on the HUD";

  // A floating "+50" for the runner (the gain style places it on the screen, not over the runner).
  const Vec3 runner{0, 1, 0};
  PixelImage before = Shot("before-text");
  FloatingText::instance->InitializeScriptableText(0, runner, "+50");
  Run(0.3f);
  PixelImage withText = Shot("floating-text");
  int textPixels = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Color a = before.At(x, y), b = withText.At(x, y);
      bool changed = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
      textPixels += changed && b.g > 0.6f && b.b < 0.5f ? 1 : 0;  // green to gold
    }
  }
  EXPECT_GT(textPixels, 150) << "no floating text";

  // The level-passed message in green across the middle.
  menu->ShowLevelPassMenu(3);
  Run(0.6f);
  PixelImage passed = Shot("level-passed");
  int green = Count(passed, 0, kHeight / 2, kWidth, kHeight / 2 + 100,
                    [](Color c) { return c.g > 0.8f && c.r < 0.7f && c.b < 0.6f; });
  EXPECT_GT(green, 200) << "no level-passed message";
}

}  // namespace
}  // namespace qd
