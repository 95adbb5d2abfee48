// The game canvas in steady play allocates nothing: a round of the start-screen tap, score
// and progress changes, the boss bar with its hits, the fever meter and the level-passed
// cycle, drawn every frame, reaches the heap not once after a first round has warmed the
// routine and tween pools and the glyph atlas. (Combo texts are copies of a template, so
// they are left out.)
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animation_components.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/register.h"
#include "game/ui/MenuController.h"
#include "game/services/services_register.h"
#include "game/ui/menu_register.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

constexpr float kFrameSec = 1.0f / 60;

void Run(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(kFrameSec);
}

void PlayARound(World& world, MenuController& menu) {
  menu.ShowStartMenu();
  Run(world, 90);
  menu.HideStartMenu();
  menu.HUDSetLevel(12);
  menu.HUDSetLevelProgressMax(9);
  for (int kill = 0; kill < 30; ++kill) {
    menu.UpdateHudScore(1000 + kill * 37);
    menu.HUDUpdateLevelProgress(static_cast<float>(kill % 10));
    if (kill % 10 == 9) menu.UpdateFever();
    Run(world, 3);
  }
  menu.BossSetName("Melco Zak");
  menu.BossCanvasShow(true);
  menu.BossInitLives(5);
  for (int hit = 0; hit < 5; ++hit) {
    menu.BossDecreaseCurLive(1);
    Run(world, 20);
  }
  menu.BossCanvasShow(false);
  menu.ShowLevelPassMenu(12);
  Run(world, 300);  // the whole cycle, the HUD back at its end
}

TEST(MenuSteadyPlay, ARoundOfPlayAllocatesNothingOnceWarm) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  RegisterUiComponents();
  RegisterAnimationComponents();
  RegisterMenuGameComponents();
  RegisterServicesGameComponents();  // the privacy entry's consent component
  const char* source = std::getenv("QD_SOURCE_DIR");
  Content::SetRoot(std::string(source != nullptr ? source : ".") + "/content");
  World world;
  RenderSystem::Of(world).SetScreenSize(360, 640);
  LoadResult result;
  GameObject* tpl = Content::LoadTemplate(world, "GameCanvas", result);
  ASSERT_NE(tpl, nullptr) << result.Summary();
  MenuController* menu = world.Instantiate(*tpl).GetComponent<MenuController>();
  ASSERT_NE(menu, nullptr);
  world.Tick(kFrameSec);

  PlayARound(world, *menu);
  const long before = test::AllocationCount();
  PlayARound(world, *menu);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_FALSE(RenderSystem::Of(world).lastFrame().overlay.empty());  // the HUD was drawn
}

}  // namespace
}  // namespace qd
