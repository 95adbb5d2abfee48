// Hit points of the prototype weapon's targets and the blast they set off when spent.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "game/enemies/Explosion.h"
#include "game/enemies/Health.h"
#include "tests/game/enemies/enemy_world.h"

namespace qd {
namespace {

using test::EnemyWorld;

// The bodies float at rest without gravity, so any speed read after a blast comes from its push
// alone. A target carries Explosion beside Health, and spending its hit points sets that blast
// off.
class Blasts : public EnemyWorld {
 protected:
  // A dynamic body with `colliders` boxes side by side, floating at `position`.
  Rigidbody& Body(Vec3 position, int colliders) {
    GameObject& o = world.CreateObject("Body");
    // Built inactive and switched on at the end, so the body goes live with its place, mass and
    // boxes already set.
    o.SetActive(false);
    o.transform().SetPosition(position);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.mass = 2;
    for (int i = 0; i < colliders; ++i) {
      auto& box = o.AddComponent<BoxCollider>();
      box.size = {0.5f, 0.5f, 0.5f};
      // Centres 0.1 apart make the 0.5 boxes overlap, so each lies at nearly the same distance
      // from a blast.
      box.center = {0, 0, 0.1f * static_cast<float>(i)};
    }
    o.SetActive(true);
    return rb;
  }

  Health& Target(float maxHealth) {
    GameObject& o = world.CreateObject("Target");
    o.AddComponent<Explosion>();
    Health& health = o.AddComponent<Health>();
    health.maxHealth = maxHealth;
    return health;
  }
};

TEST_F(Blasts, SpentHitPointsBlowTheTargetAndRemoveIt) {
  Health& health = Target(100);
  Rigidbody& near = Body({0, 0, 3}, 1);
  Run(0.02f);
  EXPECT_FLOAT_EQ(health.currentHealth, 100);
  // 100 - 60 leaves 40, so nothing happens yet. The next 60 goes past zero, and the push and the
  // switching off both happen inside that call, with no frame in between.
  health.DecreaseHealth(60);
  EXPECT_TRUE(health.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(glm::length(near.velocity()), 0);
  health.DecreaseHealth(60);
  EXPECT_FALSE(health.gameObject().activeSelf());
  EXPECT_GT(near.velocity().z, 0);  // pushed away from the target

  Health& healed = Target(100);
  Run(0.02f);
  // Healing is not capped at maxHealth: 100 + 50 gives 150.
  healed.IncreaseHealth(50);
  EXPECT_FLOAT_EQ(healed.currentHealth, 150);
}

TEST_F(Blasts, EachColliderInReachGivesItsBodyOnePush) {
  GameObject& centre = world.CreateObject("Centre");
  Explosion& blast = centre.AddComponent<Explosion>();
  Rigidbody& single = Body({0, 0, 5}, 1);
  Rigidbody& twice = Body({0, 0, -5}, 2);
  Rigidbody& outOfReach = Body({0, 0, 16}, 1);
  Run(0.02f);
  blast.Boom();
  const float one = glm::length(single.velocity());
  EXPECT_GT(one, 0);
  // Both bodies have the same mass and stand 5 units from the centre, so two colliders mean twice
  // the speed. The 5% margin takes in the second box, which sits 0.1 nearer.
  EXPECT_NEAR(glm::length(twice.velocity()), 2 * one, 0.05f * one);
  EXPECT_FLOAT_EQ(glm::length(outOfReach.velocity()), 0);
}

TEST_F(Blasts, TheEffectAppearsAtTheTargetForTwoSeconds) {
  GameObject& effectTemplate = world.CreateTemplate("Boom");
  GameObject& centre = world.CreateObject("Centre");
  centre.transform().SetPosition({1, 2, 3});
  Explosion& blast = centre.AddComponent<Explosion>();
  blast.explosionEffect = &effectTemplate;
  Run(0.02f);
  blast.Boom();
  std::vector<Transform*> all;
  world.FindObjectsOfType<Transform>(all);
  GameObject* effect = nullptr;
  for (Transform* t : all) {
    if (t->gameObject().name == "Boom") effect = &t->gameObject();
  }
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(effect->transform().parent(), nullptr);
  // The reference reads as empty once the effect is destroyed, where the raw pointer would dangle.
  Ref<GameObject> spawned(effect);
  Run(1.9f);
  EXPECT_TRUE(spawned);
  Run(0.2f);
  EXPECT_FALSE(spawned);
}

}  // namespace
}  // namespace qd
