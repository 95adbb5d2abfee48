// Every shipped colour theme, drawn in the game scene at the first stop: the floor must
// not wash out to white, and floor, walls and enemies must stay apart from one another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/pixel_mean.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

using Rgb = testsupport::MeanColor;

double Distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

// The mean colour of a small square around where `world` lands on the screen.
Rgb MeanAround(const PixelImage& img, Vec3 world, int half = 3) {
  const Vec3 p = Camera::main()->WorldToScreenPoint(world);
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  return testsupport::MeanOf(img, {x - half, y - half, x + half + 1, y + half + 1});
}

class ThemeContrastLookTest : public testsupport::PlayedSceneTest {};

TEST_F(ThemeContrastLookTest, FloorWallsAndEnemiesStayApartInEveryTheme) {
  std::vector<SectionColors> themes;
  {
    World probe;
    Prefs::OpenInMemory();
    ASSERT_TRUE(SceneManager::LoadScene("SampleScene").ok);
    const GameMgr* mgr = probe.FindObjectOfType<GameMgr>();
    ASSERT_NE(mgr, nullptr);
    themes = mgr->sectionColors;
  }
  ASSERT_FALSE(themes.empty());
  for (size_t i = 0; i < themes.size(); ++i) {
    SCOPED_TRACE("theme " + std::to_string(i));
    Prefs::OpenInMemory();
    testsupport::PlayedScene scene(*window_);
    ASSERT_TRUE(scene.loaded) << scene.loadError;
    World& world = scene.world;
    GameMgr* mgr = world.FindObjectOfType<GameMgr>();
    ASSERT_NE(mgr, nullptr);
    // Only this theme can be drawn (the last of the list never is).
    mgr->sectionColors = {themes[i], themes[i]};
    scene.Idle(150);  // the colours fade in
    // The course as it is played, without the start screen over it.
    if (GameObject* start = world.Find("StartMenu")) start->SetActive(false);
    RenderSystem::Of(world).Render();
    const PixelImage img = scene.Shot("theme-" + std::to_string(i));

    const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
    ASSERT_NE(player, nullptr);
    const Vec3 at = player->transform().position();
    // Open floor beside the runner, a wall of the first section, and the first enemy's shirt.
    const Rgb floor = MeanAround(img, at + Vec3{-1.8f, 0.0f, 3.0f});
    const Rgb wall = MeanAround(img, Vec3{-4.2f, 1.5f, at.z + 9.0f});
    const EnemyScript* enemy = nullptr;
    std::vector<EnemyScript*> all;
    world.FindObjectsOfType(all);
    for (const EnemyScript* e : all) {
      if (e->IsRagDoll && (enemy == nullptr || e->transform().position().z < enemy->transform().position().z)) enemy = e;
    }
    ASSERT_NE(enemy, nullptr);
    const Rgb shirt = MeanAround(img, enemy->transform().position() + Vec3{0, 1.3f, 0}, 2);

    EXPECT_LT(floor.luminance(), 0.86) << "the floor washes out to white";
    EXPECT_GT(Distance(floor, wall), 0.2) << "floor and walls look alike";
    EXPECT_GT(Distance(floor, shirt), 0.3) << "the enemy does not stand out from the floor";
  }
}

}  // namespace
}  // namespace qd
