// The first level of a run in the game scene, drawn as it is played: the fog takes the
// level's colour theme at once (not only from the second level on), and the level label
// on the floor shows the level's number in the theme's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/text.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/pixel_mean.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

double Distance(Color a, Color b) {
  const double dr = static_cast<double>(a.r - b.r), dg = static_cast<double>(a.g - b.g),
               db = static_cast<double>(a.b - b.b);
  return std::sqrt(dr * dr + dg * dg + db * db);
}
double Distance(testsupport::MeanColor a, Color b) {
  return Distance(Color{static_cast<float>(a.r), static_cast<float>(a.g), static_cast<float>(a.b), 1}, b);
}

class LevelThemeLookTest : public testsupport::PlayedSceneTest {};

TEST_F(LevelThemeLookTest, TheFirstLevelsFogAndFloorLabelFollowItsTheme) {
  std::vector<SectionColors> themes;
  Color sceneFog;
  {
    World probe;
    Prefs::OpenInMemory();
    ASSERT_TRUE(SceneManager::LoadScene("SampleScene").ok);
    const GameMgr* mgr = probe.FindObjectOfType<GameMgr>();
    ASSERT_NE(mgr, nullptr);
    themes = mgr->sectionColors;
    sceneFog = RenderSystem::Of(probe).settings().fogColor;
  }
  ASSERT_GE(themes.size(), 3u);
  // Two themes whose fog differs from the one the scene opens with.
  for (size_t i : {size_t{1}, size_t{2}}) {
    SCOPED_TRACE("theme " + std::to_string(i));
    const SectionColors& theme = themes[i];
    ASSERT_GT(Distance(theme.fogColor, sceneFog), 0.1);
    Prefs::OpenInMemory();
    testsupport::PlayedScene scene(*window_);
    ASSERT_TRUE(scene.loaded) << scene.loadError;
    World& world = scene.world;
    GameMgr* mgr = world.FindObjectOfType<GameMgr>();
    ASSERT_NE(mgr, nullptr);
    mgr->sectionColors = {theme, theme};  // the last of the list is never drawn
    scene.Idle(40);                       // the theme fades in; the runner is near the start
    GameObject* label = world.Find("FloorLabel");
    ASSERT_NE(label, nullptr);
    const Text* labelText = label->transform().Find("Text")->gameObject().GetComponent<Text>();
    ASSERT_NE(labelText, nullptr);
    EXPECT_EQ(labelText->text, "Level 0");

    // The course as it is played, without the start screen over it.
    if (GameObject* start = world.Find("StartMenu")) start->SetActive(false);
    RenderSystem::Of(world).Render();
    const PixelImage img = scene.Shot("first-level-theme-" + std::to_string(i));

    // Fog: set to the theme, and the far course drawn in it.
    EXPECT_LT(Distance(RenderSystem::Of(world).settings().fogColor, theme.fogColor), 0.01);
    const PlayerCtrl* player = world.FindObjectOfType<PlayerCtrl>();
    ASSERT_NE(player, nullptr);
    const Vec3 far = Camera::main()->WorldToScreenPoint(player->transform().position() + Vec3{0, 0, 120});
    const int fx = static_cast<int>(far.x), fy = static_cast<int>(far.y);
    EXPECT_LT(Distance(testsupport::MeanOf(img, {fx - 3, fy - 3, fx + 4, fy + 4}), theme.fogColor), 0.06)
        << "the far course is not in the theme's fog";

    // The floor label: in front of the camera, its letters in the theme's wall colour.
    const Vec3 centre = Camera::main()->WorldToScreenPoint(label->transform().position());
    ASSERT_GT(centre.z, 0) << "the label is behind the camera";
    int themed = 0;
    for (int y = static_cast<int>(centre.y) - 40; y < static_cast<int>(centre.y) + 40; ++y) {
      for (int x = static_cast<int>(centre.x) - 140; x < static_cast<int>(centre.x) + 140; ++x) {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        themed += Distance(img.At(x, y), theme.WallColor) < 0.08 ? 1 : 0;
      }
    }
    EXPECT_GT(themed, 60) << "no level label in the theme's colour on the floor";
  }
}

}  // namespace
}  // namespace qd
