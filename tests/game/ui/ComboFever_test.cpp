// The fever meter and the combo texts lit from play: kills in a row fill the pips, a miss
// or a death clears them, fever clears itself after a while, and a dead-eye that downs two
// or more shows a combo text. The game's own canvas, with events raised as play raises them.
#include "game/ui/ComboFever.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/animation/animation_components.h"
#include "engine/content/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/register.h"
#include "engine/ui/text.h"
#include "game/enemies/EnemyScript.h"
#include "game/player/PlayerCtrl.h"
#include "game/services/services_register.h"
#include "game/ui/MenuController.h"
#include "game/ui/menu_register.h"

namespace qd {
namespace {

constexpr float kFrame = 1.0f / 60;

class ComboFeverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterAnimationComponents();
    RegisterMenuGameComponents();
    RegisterServicesGameComponents();
    const char* source = std::getenv("QD_SOURCE_DIR");
    Content::SetRoot(std::string(source != nullptr ? source : ".") + "/content");
    RenderSystem::Of(world).SetScreenSize(720, 1280);
    LoadResult result;
    GameObject* tpl = Content::LoadTemplate(world, "GameCanvas", result);
    ASSERT_NE(tpl, nullptr) << result.Summary();
    canvas = &world.Instantiate(*tpl);
    menu = canvas->GetComponent<MenuController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(canvas->GetComponent<ComboFever>(), nullptr);
    player = &world.CreateObject("Player").AddComponent<PlayerCtrl>();
    MenuController::OnFeverReached.Add<&ComboFeverTest::Fever>(this);
    Run(kFrame);
  }
  void TearDown() override { MenuController::OnFeverReached.Remove<&ComboFeverTest::Fever>(this); }

  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Tick(kFrame);
  }
  int Lit() const {
    int n = 0;
    for (const char* pip : {"HUD/Fever/Slot1/Pip", "HUD/Fever/Slot2/Pip", "HUD/Fever/Slot3/Pip"}) {
      const Transform* t = canvas->transform().Find(pip);
      n += t != nullptr && t->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  }
  Transform& Combos() const { return *canvas->transform().Find("ComboPanel"); }
  void Kill() {
    EnemyScript::OnEnemyDead.Raise(false);
    world.Tick(kFrame);
  }
  void Fever() { ++fevers; }

  World world;
  GameObject* canvas = nullptr;
  MenuController* menu = nullptr;
  PlayerCtrl* player = nullptr;
  int fevers = 0;
};

TEST_F(ComboFeverTest, KillsInARowFillTheMeterAMissOrADeathClearsIt) {
  Kill();
  Kill();
  EXPECT_EQ(Lit(), 2);
  PlayerCtrl::OnPlayerMissedTarget.Raise();
  Run(2 * kFrame);
  EXPECT_EQ(Lit(), 0);

  Kill();
  PlayerCtrl::OnPlayerDead.Raise(false);  // standing up again is no death
  Run(2 * kFrame);
  EXPECT_EQ(Lit(), 1);
  PlayerCtrl::OnPlayerDead.Raise(true);
  Run(2 * kFrame);
  EXPECT_EQ(Lit(), 0);

  // Three in a row: fever, once; the full meter stays lit a while, then a new streak begins.
  Kill();
  Kill();
  Kill();
  EXPECT_EQ(Lit(), 3);
  EXPECT_EQ(fevers, 1);
  Run(ComboFever::kFeverShownSec - 0.1f);
  EXPECT_EQ(Lit(), 3);
  Run(0.2f);
  EXPECT_EQ(Lit(), 0);
  Kill();
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(fevers, 1);
  EXPECT_EQ(Combos().childCount(), 0) << "single kills show no combo";
}

TEST_F(ComboFeverTest, ADeadEyeThatDownsTwoOrMoreShowsACombo) {
  struct Case {
    int kills;
    const char* text;  // none: no combo
  } cases[] = {{1, nullptr}, {2, "NICE!"}, {3, "GREAT!"}, {9, "UNSTOPPABLE!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kills);
    Run(1);  // earlier combos are gone
    ASSERT_EQ(Combos().childCount(), 0);
    player->deadeye = true;
    for (int i = 0; i < c.kills; ++i) Kill();
    EXPECT_EQ(Combos().childCount(), 0) << "the combo comes when the dead-eye ends";
    player->deadeye = false;
    world.Tick(kFrame);
    if (c.text == nullptr) {
      EXPECT_EQ(Combos().childCount(), 0);
      continue;
    }
    ASSERT_EQ(Combos().childCount(), 1);
    const Text* shown = Combos().GetChild(0).GetComponent<Text>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, c.text);
  }
}

}  // namespace
}  // namespace qd
