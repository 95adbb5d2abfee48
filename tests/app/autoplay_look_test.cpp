// The game scene played by the bot in an offscreen window, read back at three moments: the
// aim (darker corners, the warm tint, the reticle over the end of the weapon's ray), the crosshairs over the
// marked parts, and the level-passed screen after the last kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "app/play_record.h"
#include "app/register_components.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/services/ads.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/look_window.h"

namespace qd {
namespace {

constexpr int kWidth = 360, kHeight = 640;
constexpr float kFrameSec = 1.0f / 60;

struct Box {
  int x0, y0, x1, y1;  // pixels from the bottom-left, end excluded
};

struct Mean {
  double r = 0, g = 0, b = 0;
  [[nodiscard]] double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

Mean MeanOf(const PixelImage& img, Box box) {
  Mean m;
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Color c = img.At(x, y);
      m.r += static_cast<double>(c.r);
      m.g += static_cast<double>(c.g);
      m.b += static_cast<double>(c.b);
      ++n;
    }
  }
  m.r /= n;
  m.g /= n;
  m.b /= n;
  return m;
}

int Count(const PixelImage& img, Box box, const std::function<bool(Color)>& pass) {
  int n = 0;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) n += pass(img.At(x, y)) ? 1 : 0;
  }
  return n;
}

bool Reddish(Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; }
bool Light(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool NearWhite(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

class AutoplayLookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = testsupport::OpenLookWindow(kWidth, kHeight, why_);
  }

  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    app::RegisterAllComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Prefs::OpenInMemory();
    Random::Seed(1);
    Ads::Set(std::make_unique<AdService>(AdsSettings{}));
    testsupport::DrawOnWindow(world, *window_);
    const LoadResult loaded = SceneManager::LoadScene("SampleScene");
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors[0].ToString());
  }
  void TearDown() override {
    Ads::Set(nullptr);
    if (window_ != nullptr) RenderSystem::Of(world).SetBackend(nullptr);
  }

  // One frame as the app runs it: the bot's input, then the tick (which draws).
  void Step() {
    bot->BeforeFrame();
    world.Tick(kFrameSec);
  }
  // Steps until `done` holds; false when it did not within `maxSec` of play.
  bool StepUntil(const std::function<bool()>& done, float maxSec) {
    for (float t = 0; t < maxSec; t += kFrameSec) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Steps until the bot's input for a frame makes `acted` true, and returns the frame drawn
  // just before that one (read before its tick runs).
  PixelImage StepUntilBotActs(const std::function<bool()>& acted, float maxSec, const char* name) {
    for (float t = 0; t < maxSec; t += kFrameSec) {
      bot->BeforeFrame();
      if (acted()) {
        PixelImage img = Shot(name);
        world.Tick(kFrameSec);
        return img;
      }
      world.Tick(kFrameSec);
    }
    ADD_FAILURE() << name << ": the bot did not act within " << maxSec << " s";
    return Shot(name);
  }
  PixelImage Shot(const char* name) {
    PixelImage img;
    EXPECT_TRUE(RenderSystem::Of(world).backend().ReadPixels(img));
    if (const char* dir = std::getenv("QD_LOOK_DUMP_DIR")) WritePng(std::string(dir) + "/" + name + ".png", img);
    return img;
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
  World world;
  std::unique_ptr<app::AutoplayBot> bot = std::make_unique<app::AutoplayBot>(world, app::AutoplaySettings{});
};

TEST_F(AutoplayLookTest, AimCrosshairsAndLevelPassedScreen) {
  app::PlayRecord record(world);
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);

  // The second stop, with the start screen gone: the last frame before the bot's tap is the
  // plain view.
  using Phase = app::AutoplayBot::Phase;
  ASSERT_TRUE(StepUntil([&] { return bot->cyclesStarted() == 1 && bot->phase() == Phase::Idle; }, 30));
  const PixelImage calm = StepUntilBotActs([&] { return bot->phase() != Phase::Idle; }, 30, "calm");
  ASSERT_EQ(bot->phase(), Phase::Starting) << "the bot never aimed again";
  // 0.4 s into the aim (zoom, slow motion, vignette and tint are in), or the frame before the
  // bot's next press, whichever comes first.
  StepUntil([&] { return bot->phase() == Phase::Sweeping; }, 1);
  int frames = 0;
  const PixelImage aim = StepUntilBotActs([&] { return ++frames > 24 || bot->phase() != Phase::Sweeping; }, 1, "aim");
  ASSERT_TRUE(player->aiming);
  const int cw = kWidth / 6, ch = kHeight / 10;
  const Box corners[] = {{0, 0, cw, ch}, {kWidth - cw, 0, kWidth, ch}, {0, kHeight - ch, cw, kHeight},
                         {kWidth - cw, kHeight - ch, kWidth, kHeight}};
  const Box middle{kWidth / 2 - 60, kHeight / 2 - 120, kWidth / 2 - 20, kHeight / 2 + 120};  // beside the reticle
  double cornerRatio = 0;
  for (const Box& b : corners) cornerRatio += MeanOf(aim, b).luminance() / MeanOf(calm, b).luminance() / 4;
  const double middleRatio = MeanOf(aim, middle).luminance() / MeanOf(calm, middle).luminance();
  EXPECT_LT(cornerRatio, middleRatio - 0.1) << "the corners did not darken more than the middle";

  // The warm tint: blue falls against red across the picture.
  const Box all{0, 0, kWidth, kHeight};
  const Mean calmAll = MeanOf(calm, all), aimAll = MeanOf(aim, all);
  EXPECT_LT(aimAll.b / aimAll.r, 0.85 * calmAll.b / calmAll.r) << "no tint";

  // The reticle: a white square over the end of the weapon's ray, which the tint turned
  // warm beside it.
  Vec3 origin, direction;
  ASSERT_TRUE(player->MarkingRay(origin, direction));
  RaycastHit hit;
  const Vec3 end = Physics::Raycast(origin, direction, hit, PlayerCtrl::kMarkRayLength, player->layerMask)
                       ? hit.point
                       : origin + direction * PlayerCtrl::kMarkRayLength;
  const Vec3 onScreen = Camera::main()->WorldToScreenPoint(end);
  // (an end off the screen keeps the reticle at the edge, 12 pixels in)
  const int rx = std::clamp(static_cast<int>(onScreen.x), 12, kWidth - 12);
  const int ry = std::clamp(static_cast<int>(onScreen.y), 12, kHeight - 12);
  const Box centre{rx - 8, ry - 8, rx + 8, ry + 8};
  const int bx = rx < kWidth / 2 ? rx + 40 : rx - 64;
  const Box beside{bx, ry - 8, bx + 24, ry + 8};
  EXPECT_GT(Count(aim, centre, NearWhite), 60) << "no reticle at " << rx << ", " << ry;
  EXPECT_LT(Count(aim, beside, NearWhite), 50);

  // The first crosshair, over the part it marks.
  PixelImage before;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (!player->targets.empty()) return true;
        before = Shot("before-mark");
        return false;
      },
      30))
      << "nothing marked";
  const PixelImage marked = Shot("marked");
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Transform* part = player->targets.front().Get();
  ASSERT_NE(part, nullptr);
  const Vec3 at = cam->WorldToScreenPoint(part->position());
  const Box overPart{static_cast<int>(at.x) - 14, static_cast<int>(at.y) - 14, static_cast<int>(at.x) + 14,
                     static_cast<int>(at.y) + 14};
  // The icon (a light face with a red rim) changes the picture there from one frame to the next.
  int iconPixels = 0;
  for (int y = overPart.y0; y < overPart.y1; ++y) {
    for (int x = overPart.x0; x < overPart.x1; ++x) {
      const Color a = before.At(x, y), b = marked.At(x, y);
      const bool changed = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.3f;
      iconPixels += changed && (Light(b) || Reddish(b)) ? 1 : 0;
    }
  }
  EXPECT_GT(iconPixels, 200) << "no crosshair at " << at.x << ", " << at.y;
  // Nothing like it where no part was marked: the same box mirrored across the screen.
  const int mx = kWidth - static_cast<int>(at.x);
  const Box mirrored{mx - 14, overPart.y0, mx + 14, overPart.y1};
  EXPECT_LT(Count(marked, mirrored, Light), 100);

  // The level-passed message in green across the middle, once the bot has cleared level 0.
  // The advertisement that may come first holds the game; the message runs after it.
  ASSERT_TRUE(StepUntil([&] { return !record.solved().empty(); }, 120)) << "level 0 not solved";
  ASSERT_TRUE(StepUntil([&] { return !Ads::Get().isShowingInterstitial(); }, 5)) << "the advertisement stayed";
  for (int i = 0; i < 36; ++i) Step();
  const PixelImage passed = Shot("level-passed");
  const int green = Count(passed, {0, kHeight / 2, kWidth, kHeight / 2 + 100},
                          [](Color c) { return c.g > 0.8f && c.r < 0.7f && c.b < 0.6f; });
  EXPECT_GT(green, 200) << "no level-passed message";
}

}  // namespace
}  // namespace qd
