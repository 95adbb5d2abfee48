// The aim drawn for real from the game scene: the aim's vignette darkens the corners and
// its colour filter tints the picture; a marked part gets its crosshair icon, light with a
// red rim, over it on the screen. Read back from an offscreen window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/post_process.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/services/ads.h"
#include "game/player/PlayerCtrl.h"
#include "tests/game/player/scene_player.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {

// Plays the real game scene up to the first mark and judges the aim by pixels read back from the
// render backend. One window serves the whole suite, while each test gets its own world and a
// ScenePlayer that feeds it presses and frames. The test takes one picture with the aim's effects,
// neutralises them in the live profile, takes a second picture of the same moment and compares the
// two. The crosshair is then looked for in the first picture.
constexpr int kWidth = 360, kHeight = 640;
constexpr float kFrameSec = 1.0f / 30;

class AimLookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = testsupport::OpenLookWindow(kWidth, kHeight, why_);
  }

  void SetUp() override {
    // The skip returns from here, so nothing below runs without a window. TearDown still runs,
    // which is why it checks the window again.
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Prefs::OpenInMemory();
    // A fixed seed makes the draws from Random repeat from run to run.
    Random::Seed(4);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    testsupport::DrawOnWindow(world, *window_);
    LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
  }
  void TearDown() override {
    if (window_ != nullptr) RenderSystem::Of(world).SetBackend(nullptr);
    Ads::Set(nullptr);
  }

  PixelImage Shot(const char* name) {
    PixelImage img;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img));
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }
  // Mean brightness inside a box (screen pixels from the bottom-left).
  static float Brightness(const PixelImage& img, int x0, int y0, int x1, int y1) {
    // x1 and y1 are exclusive, so 0, 0, 40, 40 averages 1600 pixels. The box must not be empty,
    // since its area is the divisor.
    float sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Color c = img.At(x, y);
        sum += (c.r + c.g + c.b) / 3;
      }
    }
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
  }
  static int Count(const PixelImage& img, int x0, int y0, int x1, int y1, const std::function<bool(Color)>& pass) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pass(img.At(x, y)) ? 1 : 0;
    }
    return n;
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
  World world;
  // Declared after world because it keeps a reference to it.
  playertest::ScenePlayer play{world, kFrameSec};
};

TEST_F(AimLookTest, TintVignetteAndACrosshairOverTheMarkedPart) {
  PlayerCtrl* player = PlayerCtrl::Instance();
  ASSERT_NE(player, nullptr);
  // Waits at most 300 frames, 10 s of game time, so a player who never stops fails the asserts
  // below instead of hanging the test.
  for (int i = 0; i < 300 && (player->moveSpeed > 0 || playertest::ScenePlayer::StandingEnemy() == nullptr); ++i) {
    play.Frame();
  }
  ASSERT_EQ(player->moveSpeed, 0) << "standing at the first section";
  const EnemyScript* enemy = playertest::ScenePlayer::StandingEnemy();
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(play.AimAndMark(*player, *enemy));
  for (int i = 0; i < 15; ++i) play.Frame();
  const PixelImage marked = Shot("aim_marked");

  // The same frame without the aim's post effects: the volume is what tints and darkens.
  PostProcessProfile& profile = player->postVolume.Get()->profile();
  // A copy by value: profile is a reference into the live volume, and this is what restores it
  // after the second picture.
  const PostProcessProfile aimed = profile;
  profile.vignette.intensity = 0;
  profile.colorGrading.colorFilter = Color::White();
  // A tick of zero length draws with the changed profile while no game time passes, so the two
  // pictures differ by the effects and not by movement.
  world.Tick(0);
  const PixelImage plain = Shot("aim_plain");
  profile = aimed;
  // The limits are ratios, so they don't depend on how bright the scene is: the corner must lose
  // over 20 percent, the box near the middle column over 3 percent.
  EXPECT_LT(Brightness(marked, 0, 0, 40, 40), Brightness(plain, 0, 0, 40, 40) * 0.8f) << "vignette";
  EXPECT_LT(Brightness(marked, kWidth / 2 - 20, 100, kWidth / 2 + 20, 140),
            Brightness(plain, kWidth / 2 - 20, 100, kWidth / 2 + 20, 140) * 0.97f)
      << "tint";

  ASSERT_FALSE(player->crossList.empty());
  const Transform* cross = player->crossList[0].Get();
  ASSERT_NE(cross, nullptr);
  const int cx = static_cast<int>(cross->position().x), cy = static_cast<int>(cross->position().y);
  ASSERT_TRUE(cx > 20 && cx < kWidth - 20 && cy > 20 && cy < kHeight - 20) << cx << ", " << cy;
  // The icon's light face, its size in canvas units scaled to the window, over the part.
  const Canvas* canvas = cross->gameObject().GetComponentInParent<Canvas>();
  const RectTransform* rect = cross->gameObject().GetComponent<RectTransform>();
  ASSERT_TRUE(canvas != nullptr && rect != nullptr);
  // Half the icon's side in window pixels, less 2 to keep off the rim. A 50 unit icon at scale 0.5
  // gives 12, then 10: a box of 20 by 20 in which more than 300 of the 400 pixels must be light.
  const int half = static_cast<int>(rect->sizeDelta.x * canvas->scaleFactor() / 2) - 2;
  ASSERT_GE(half, 4);
  auto light = [](Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.75f; };
  const int box = 2 * half;
  EXPECT_GT(Count(marked, cx - half, cy - half, cx + half, cy + half, light), box * box * 3 / 4);

}

}  // namespace
}  // namespace qd
