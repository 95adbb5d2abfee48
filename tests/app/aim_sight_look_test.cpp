// The aim as the player sees it, in the game scene played by the bot in an offscreen window:
// the frame is drawn once with the sight and once more, unchanged otherwise, without it, so
// every difference between the two pictures is the sight's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/player/AimSight.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

constexpr int kWidth = 360, kHeight = 640;

bool Laser(Color c) { return c.r > 0.6f && c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
// The laser and the reticle while the ray is on an enemy, under the aim's warm filter too.
bool OnHim(Color c) { return c.g > c.r + 0.25f && c.b > c.r + 0.2f; }
bool NearWhite(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

// Of the points 15 % to 95 % of the way along a line on the screen, how many have a pixel
// within one of them that passes `drawn` in `with` and not in `without`.
int PointsAlong(const PixelImage& with, const PixelImage& without, Vec2 from, Vec2 to, bool (*drawn)(Color), int& samples) {
  int hits = 0;
  samples = 0;
  for (float t = 0.15f; t < 0.96f; t += 0.1f, ++samples) {
    const Vec2 p = from + (to - from) * t;
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy) {
      for (int dx = -1; dx <= 1 && !found; ++dx) {
        const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
        found = drawn(with.At(x, y)) && !drawn(without.At(x, y));
      }
    }
    hits += found ? 1 : 0;
  }
  return hits;
}

class AimSightLookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = testsupport::OpenLookWindow(kWidth, kHeight, why_); }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
    testsupport::UseGameContent();
    Prefs::OpenInMemory();
    scene = std::make_unique<testsupport::PlayedScene>(*window_, app::AutoplaySettings{}, 3);
    ASSERT_TRUE(scene->loaded);
  }
  void TearDown() override {
    scene.reset();
    Ads::Set(nullptr);
  }

  bool StepUntil(const std::function<bool()>& done, float maxSec) { return scene->StepUntil(done, maxSec); }
  PixelImage Shot(const char* name) { return scene->Shot(name); }
  static Vec2 OnScreen(Vec3 world) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
  std::unique_ptr<testsupport::PlayedScene> scene;
};

TEST_F(AimSightLookTest, LaserFromTheMuzzleReticleOnTheHitAndTheTargetedPartTinted) {
  World& world = scene->world;
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  AimSight* sight = world.FindObjectOfType<AimSight>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(sight, nullptr);
  LineRenderer* line = sight->line.Get();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->enabled()) << "the laser shows before any aim";

  // The bot aims until the sweep brings a standing part under the ray.
  ASSERT_TRUE(StepUntil([&] { return player->aiming && sight->highlightedPart() != nullptr; }, 40)) << "no part came under the ray";
  const Transform* part = sight->highlightedPart();
  if (part == nullptr) return;  // (checked just above)
  const MeshRenderer* model = part->gameObject().GetComponentInChildren<MeshRenderer>();
  ASSERT_NE(model, nullptr);
  const Color tinted = model->ResolveColor(0, Shader::kBaseColor);
  EXPECT_TRUE(sight->onTarget());
  const PixelImage with = Shot("sight-on");
  sight->SetEnabled(false);  // the same frame again without the sight
  RenderSystem::Of(world).Render();
  const PixelImage without = Shot("sight-off");
  EXPECT_NE(model->ResolveColor(0, Shader::kBaseColor), tinted) << "the part keeps its tint without the sight";
  sight->SetEnabled(true);

  // The laser: starts at the muzzle and runs to the ray's end, in the colour it takes on an
  // enemy all along its way on the screen.
  const Vec3 muzzle = sight->muzzle->position();
  EXPECT_LT(glm::distance(line->GetPosition(0), muzzle), 1e-4f);
  const Vec2 from = OnScreen(line->GetPosition(0)), to = OnScreen(line->GetPosition(1));
  int samples = 0;
  const int onHim = PointsAlong(with, without, from, to, OnHim, samples);
  EXPECT_GE(onHim, samples - 2) << "the laser is missing along its way from " << from.x << "," << from.y << " to " << to.x << "," << to.y;

  // The reticle sits on the ray's end, which is on the part, in the same colour.
  const int rx = static_cast<int>(to.x), ry = static_cast<int>(to.y);
  int ringed = 0;
  for (int y = ry - 6; y <= ry + 6; ++y) {
    for (int x = rx - 6; x <= rx + 6; ++x) ringed += OnHim(with.At(x, y)) && !OnHim(without.At(x, y)) ? 1 : 0;
  }
  EXPECT_GT(ringed, 30) << "no reticle at " << rx << ", " << ry;

  // The part under the ray turns yellow: its pixels gain green without the laser's red.
  const Vec2 at = OnScreen(model->transform().position());
  int yellower = 0;
  for (int y = static_cast<int>(at.y) - 30; y <= static_cast<int>(at.y) + 30; ++y) {
    for (int x = static_cast<int>(at.x) - 30; x <= static_cast<int>(at.x) + 30; ++x) {
      const Color a = with.At(x, y), b = without.At(x, y);
      yellower += a.g > b.g + 0.15f && a.r >= b.r - 0.05f ? 1 : 0;
    }
  }
  EXPECT_GT(yellower, 10) << "the part under the ray did not change colour";

  // Once the shots begin, the laser goes and every part has its own colour again.
  const Ref<MeshRenderer> modelRef(const_cast<MeshRenderer*>(model));
  ASSERT_TRUE(StepUntil([&] { return player->deadeye; }, 30)) << "the bot never fired";
  scene->Idle(1);
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(sight->highlightedPart(), nullptr);
  if (const MeshRenderer* m = modelRef.Get()) {
    EXPECT_NE(m->ResolveColor(0, Shader::kBaseColor), tinted);
  }
}

// The same frame with the laser on an enemy and raised just over his head: on him the laser
// and the reticle take their own colour, just above him they are the laser's red and white
// again, and the two pictures differ along the laser's whole way.
TEST_F(AimSightLookTest, LaserOnAnEnemyAndJustAboveHimDifferInPixels) {
  World& world = scene->world;
  PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
  AimSight* sight = world.FindObjectOfType<AimSight>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(sight, nullptr);
  LineRenderer* line = sight->line.Get();
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(StepUntil([&] { return player->aiming && sight->onTarget(); }, 40)) << "the ray never came onto an enemy";
  const PixelImage on = Shot("laser-on-him");
  const Vec2 onFrom = OnScreen(line->GetPosition(0)), onTo = OnScreen(line->GetPosition(1));

  // Raise the weapon a degree at a time until the ray clears him, and one degree more.
  Transform* pivot = player->weapon.Get();
  ASSERT_NE(pivot, nullptr);
  Vec3 origin{0, 0, 0}, direction{0, 0, 1};
  int raised = 0;
  for (; raised < 30 && sight->onTarget(); ++raised) {
    ASSERT_TRUE(player->MarkingRay(origin, direction));
    const Vec3 axis = glm::normalize(glm::cross(direction, vec3::up));
    pivot->SetRotation(AngleAxis(1.0f, axis) * pivot->rotation());
    sight->LateUpdate();
  }
  ASSERT_FALSE(sight->onTarget()) << "the ray stayed on him " << raised << " degrees up";
  ASSERT_TRUE(player->MarkingRay(origin, direction));
  pivot->SetRotation(AngleAxis(1.0f, glm::normalize(glm::cross(direction, vec3::up))) * pivot->rotation());
  sight->LateUpdate();
  ASSERT_FALSE(sight->onTarget());
  RenderSystem::Of(world).Render();
  const PixelImage above = Shot("laser-above-him");
  const Vec2 aboveFrom = OnScreen(line->GetPosition(0)), aboveTo = OnScreen(line->GetPosition(1));

  int samples = 0;
  EXPECT_GE(PointsAlong(on, above, onFrom, onTo, OnHim, samples), samples - 2) << "on him, the laser does not show its own colour";
  EXPECT_GE(PointsAlong(above, on, aboveFrom, aboveTo, Laser, samples), samples - 2) << "above him, the laser is not red";
  EXPECT_EQ(PointsAlong(above, on, aboveFrom, aboveTo, OnHim, samples), 0) << "above him, the laser still looks as on him";
  const int rx = static_cast<int>(aboveTo.x), ry = static_cast<int>(aboveTo.y);
  int white = 0;
  for (int y = ry - 6; y <= ry + 6; ++y) {
    for (int x = rx - 6; x <= rx + 6; ++x) white += NearWhite(above.At(x, y)) ? 1 : 0;
  }
  EXPECT_GT(white, 30) << "above him, the reticle at " << rx << ", " << ry << " is not white";
}

}  // namespace
}  // namespace qd
