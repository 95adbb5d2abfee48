// The game scene played by the bot in an offscreen window, read back at three moments: the
// aim (darker corners, the warm tint, the reticle over the end of the weapon's ray), the crosshairs over the
// marked parts, and the level-passed screen after the last kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/autoplay_bot.h"
#include "app/play_record.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/pixel_mean.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

using Box = testsupport::PixelBox;
using Mean = testsupport::MeanColor;
using testsupport::MeanOf;
using testsupport::PlayedScene;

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

// Steps until the bot's input for a frame makes `acted` true, and returns the frame drawn
// just before that one (read before its tick runs).
PixelImage StepUntilBotActs(PlayedScene& scene, const std::function<bool()>& acted, float maxSec, const char* name) {
  for (float t = 0; t < maxSec; t += PlayedScene::kFrameSec) {
    scene.bot.BeforeFrame();
    if (acted()) {
      PixelImage img = scene.Shot(name);
      scene.world.Tick(PlayedScene::kFrameSec);
      return img;
    }
    scene.world.Tick(PlayedScene::kFrameSec);
  }
  ADD_FAILURE() << name << ": the bot did not act within " << maxSec << " s";
  return scene.Shot(name);
}

class AutoplayLookTest : public testsupport::PlayedSceneTest {};

TEST_F(AutoplayLookTest, AimCrosshairsAndLevelPassedScreen) {
  Prefs::OpenInMemory();
  PlayedScene scene(*window_);
  ASSERT_TRUE(scene.loaded) << scene.loadError;
  World& world = scene.world;
  const app::AutoplayBot* bot = &scene.bot;
  app::PlayRecord record(world);
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  ASSERT_NE(player, nullptr);

  // The second stop, with the start screen gone: the last frame before the bot's tap is the
  // plain view.
  using Phase = app::AutoplayBot::Phase;
  ASSERT_TRUE(scene.StepUntil([&] { return bot->cyclesStarted() == 1 && bot->phase() == Phase::Idle; }, 30));
  const PixelImage calm = StepUntilBotActs(scene, [&] { return bot->phase() != Phase::Idle; }, 30, "calm");
  ASSERT_EQ(bot->phase(), Phase::Starting) << "the bot never aimed again";
  // 0.4 s into the aim (zoom, slow motion, vignette and tint are in), or the frame before the
  // bot's next press, whichever comes first.
  scene.StepUntil([&] { return bot->phase() == Phase::Sweeping; }, 1);
  int frames = 0;
  const PixelImage aim = StepUntilBotActs(scene, [&] { return ++frames > 24 || bot->phase() != Phase::Sweeping; }, 1, "aim");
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
  ASSERT_TRUE(scene.StepUntil(
      [&] {
        if (!player->targets.empty()) return true;
        before = scene.Shot("before-mark");
        return false;
      },
      30))
      << "nothing marked";
  const PixelImage marked = scene.Shot("marked");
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
  ASSERT_TRUE(scene.StepUntil([&] { return !record.solved().empty(); }, 120)) << "level 0 not solved";
  ASSERT_TRUE(scene.StepUntil([&] { return !Ads::Get().isShowingInterstitial(); }, 5)) << "the advertisement stayed";
  for (int i = 0; i < 36; ++i) scene.Step();
  const PixelImage passed = scene.Shot("level-passed");
  const int green = Count(passed, {0, kHeight / 2, kWidth, kHeight / 2 + 100},
                          [](Color c) { return c.g > 0.8f && c.r < 0.7f && c.b < 0.6f; });
  EXPECT_GT(green, 200) << "no level-passed message";
}

}  // namespace
}  // namespace qd
