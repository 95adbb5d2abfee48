// Hits on ragdoll enemies: scores by body part, lives, going down as one ragdoll, and the
// boss with the lives of its section and its bar.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/FloatingText.h"
#include "game/ui/MenuController.h"
#include "tests/game/enemies/enemy_world.h"

namespace qd {
namespace {

using test::EnemyWorld;
using test::Live;
using test::EventCounter;

class EnemyHits : public EnemyWorld {
 protected:
  // Floating texts on show of the type named `type` saying `text` (all of them for "").
  static int ShownTexts(std::string_view type, std::string_view text) {
    int shown = 0;
    for (const Text* t : Live(FloatingText::instance).GetComponentsInChildren<Text>()) {
      const Transform* holder = t->transform().parent()->parent();
      if (!type.empty() && holder->gameObject().name != std::string(type) + "Parent") continue;
      if (!text.empty() && t->text != text) continue;
      ++shown;
    }
    return shown;
  }
};

TEST_F(EnemyHits, ScoreByTheNameOfThePartHitWithATextOverIt) {
  struct Case {
    const char* name;
    int points;
    const char* textType;  // the floating-text type's name, or none
    const char* text;
  };
  const Case cases[] = {
      {"Head", 30, "StrongHit", "+30"},    {"HeadArm_L", 30, "StrongHit", "+30"},  // "Head" wins
      {"ForeArm_L", 10, "Hit", "+10"},     {"Arm_R", 10, "Hit", "+10"},
      {"LowerLeg_R", 10, "Hit", "+10"},    {"Leg_L", 10, "Hit", "+10"},
      {"Chest", 0, nullptr, nullptr},      {"Hips", 0, nullptr, nullptr},
      {"head", 0, nullptr, nullptr},       {"forearm", 0, nullptr, nullptr},  // case counts
  };
  GameObject& camera = world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.AddComponent<Camera>();
  world.Instantiate(Template("FloatingText"));
  GameObject& section = MakeSection();
  EnemyScript& enemy = Spawn("Enemy", section, {0, 0, 0});
  Run(0.02f);
  ASSERT_NE(FloatingText::instance.Get(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& part = world.CreateObject(c.name, &enemy.transform());
    const int before = game->curScore;
    const int textsBefore = ShownTexts("", "");
    const int sameBefore = c.text != nullptr ? ShownTexts(c.textType, c.text) : 0;
    enemy.CheckBodyPart(part.transform());
    EXPECT_EQ(game->curScore - before, c.points);
    if (c.text != nullptr) {
      EXPECT_EQ(ShownTexts(c.textType, c.text), sameBefore + 1);
    } else {
      EXPECT_EQ(ShownTexts("", ""), textsBefore);
    }
  }
}

TEST_F(EnemyHits, OneLifeEnemyGoesDownAsOneRagdollAndReportsItOnce) {
  GameObject& section = MakeSection();
  EnemyScript& enemy = Spawn("Enemy", section, {0, 0, 0});
  EventCounter events;
  Run(0.5f);
  ASSERT_TRUE(AllKinematic(enemy.gameObject()));
  ASSERT_TRUE(enemy.GetComponent<Animator>()->enabled());
  const Vec3 headBefore = Part(enemy, test::kHead).position();

  const int scoreBefore = game->curScore;
  enemy.ShootMe(Part(enemy, test::kHead));
  EXPECT_EQ(events.enemyDead, 1);
  EXPECT_EQ(events.bossDead, 0);
  EXPECT_TRUE(enemy.aimed);
  EXPECT_EQ(enemy.Lives, 0);
  EXPECT_FALSE(enemy.GetComponent<Animator>()->enabled());
  EXPECT_TRUE(NoneKinematic(enemy.gameObject()));
  EXPECT_GE(game->curScore - scoreBefore, 30);  // the head (and the kill, when the level counts it)
  ASSERT_NE(enemy.hitVfx.Get(), nullptr);
  EXPECT_TRUE(Live(enemy.hitVfx).activeSelf());
  EXPECT_EQ(Live(enemy.hitVfx).transform().parent(), &Part(enemy, test::kHead));

  // A second marked part of the same enemy: pushed and scored, no life, no event.
  const int scoreDown = game->curScore;
  enemy.ShootMe(Part(enemy, test::kForeArm));
  EXPECT_EQ(events.enemyDead, 1);
  EXPECT_EQ(enemy.Lives, 0);
  EXPECT_EQ(game->curScore - scoreDown, 10);

  // The body falls, held together by its joints.
  Run(2.0f);
  const Vec3 head = Part(enemy, test::kHead).position();
  const Vec3 chest = Part(enemy, test::kChest).position();
  EXPECT_LT(head.y, headBefore.y - 0.8f);
  EXPECT_GT(head.z, headBefore.z);  // pushed along the player's forward direction
  EXPECT_LT(glm::length(head - chest), 0.8f);
}

TEST_F(EnemyHits, ExtraLivesOfAnOrdinaryEnemyLastUntilItsFirstRevival) {
  GameObject& section = MakeSection();
  GameObject& tpl = Template("Enemy");
  tpl.GetComponent<EnemyScript>()->Lives = 3;
  EnemyScript& enemy = Spawn("Enemy", section, {0, 0, 0});
  EventCounter events;
  Run(0.1f);
  enemy.ShootMe(Part(enemy, test::kChest));
  EXPECT_EQ(enemy.Lives, 2);
  EXPECT_FALSE(enemy.aimed);
  EXPECT_TRUE(NoneKinematic(enemy.gameObject()));  // set free, the animator still drives it
  EXPECT_TRUE(enemy.GetComponent<Animator>()->enabled());
  EXPECT_TRUE(enemy.GetComponent<Animator>()->GetBool("Hit"));

  Run(3.0f);  // the revival started when it was enabled
  EXPECT_EQ(enemy.Lives, 1);
  EXPECT_TRUE(AllKinematic(enemy.gameObject()));
  enemy.ShootMe(Part(enemy, test::kChest));
  EXPECT_TRUE(enemy.aimed);
  EXPECT_EQ(events.enemyDead, 1);
}

class BossHits : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    GameObject& ui = world.CreateObject("Menu");
    menu = &ui.AddComponent<MenuController>();
    GameObject& bar = world.CreateObject("BossBar", &ui.transform());
    menu->BossCanvas = &bar;
    menu->BossProgressBar = &world.CreateObject("Progress", &bar.transform()).AddComponent<Slider>();
    menu->BossNameTxt = &world.CreateObject("Name", &bar.transform()).AddComponent<Text>();
  }

  [[nodiscard]] float BarValue() const { return Live(menu->BossProgressBar).value(); }

  MenuController* menu = nullptr;
};

TEST_F(BossHits, ThreeLivesFromItsSectionWithTheBarDroppingOnEachHit) {
  GameObject& section = MakeSection(true, 3);
  EnemyScript& boss = Spawn("Boss", section, {0, 0, 0});
  EventCounter events;
  Run(0.02f);
  EXPECT_TRUE(boss.IamTheBoss());
  EXPECT_EQ(boss.Lives, 3);
  const std::string& name = Live(menu->BossNameTxt).text;
  EXPECT_GE(name.size(), 8u);
  EXPECT_NE(name.find(' '), std::string::npos);

  menu->BossInitLives(3);  // as the level does when the player reaches the boss
  menu->BossCanvasShow(true);
  Run(1.0f);
  ASSERT_FLOAT_EQ(BarValue(), 3);
  Animator& anim = *boss.GetComponent<Animator>();
  for (int hit = 1; hit <= 2; ++hit) {
    boss.ShootMe(Part(boss, test::kChest));
    EXPECT_TRUE(anim.GetBool("Hit")) << hit;
    Run(0.1f);
    EXPECT_FLOAT_EQ(BarValue(), static_cast<float>(3 - hit));
    EXPECT_EQ(events.enemyDead, 0);
    EXPECT_TRUE(anim.enabled());
  }

  boss.ShootMe(Part(boss, test::kChest));
  EXPECT_EQ(events.bossDead, 1);
  EXPECT_FALSE(anim.enabled());
  EXPECT_TRUE(boss.aimed);
  Run(1.0f);
  EXPECT_FLOAT_EQ(BarValue(), 0);
  EXPECT_FALSE(Live(menu->BossCanvas).activeSelf());  // the bar faded out

  // A hit on the boss that is down costs nothing on the bar.
  boss.ShootMe(Part(boss, test::kHead));
  Run(0.1f);
  EXPECT_FLOAT_EQ(BarValue(), 0);
  EXPECT_EQ(events.bossDead, 1);
}

TEST_F(BossHits, EveryShootableDirectlyUnderTheBossSectionIsTheBoss) {
  GameObject& section = MakeSection(true, 4);
  EnemyScript& boss = Spawn("Boss", section, {0, 0, 0});
  EnemyScript& bomb = Spawn("Bomb", section, {4, 0, 0});
  Run(0.02f);
  EXPECT_TRUE(bomb.IamTheBoss());
  EXPECT_EQ(bomb.Lives, 4);
  EXPECT_EQ(boss.Lives, 4);
  GameObject& other = MakeSection();
  EXPECT_FALSE(Spawn("Enemy", other, {0, 0, 20}).IamTheBoss());
}

}  // namespace
}  // namespace qd
