// The enemy, boss, bomb and prop templates of the game's content: what the code expects of
// them (tags, names, layers, bodies, joints, the animator and its shooting event).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/render/mesh_renderer.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/ResetMyParts.h"
#include "tests/game/enemies/enemy_world.h"

namespace qd {
namespace {

using test::EnemyWorld;
using test::Live;

// Enemy and prop parts have to be on this layer and a bomb's layerCheck has to contain it, or
// blasts would pass them by.
constexpr int kShootableLayer = 10;

class EnemyContent : public EnemyWorld {
 protected:
  // Passing true takes in bodies on hidden objects too, so a part that starts inactive is still
  // checked.
  static std::vector<Rigidbody*> Bodies(const GameObject& root) { return root.GetComponentsInChildren<Rigidbody>(true); }

  // A set drops repeats and order, so two templates compare by which materials they use, not by
  // how many renderers use them.
  static std::set<std::string> MaterialNames(const GameObject& root) {
    std::set<std::string> names;
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
      if (const Material* m = r->sharedMaterial()) names.insert(m->name);
    }
    return names;
  }
};

TEST_F(EnemyContent, TheEnemyIsARagdollOfNamedTargetParts) {
  GameObject& enemy = Template("Enemy");
  EXPECT_EQ(enemy.tag, "Enemy");
  auto* script = enemy.GetComponent<EnemyScript>();
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->IsRagDoll);
  EXPECT_EQ(script->Lives, 1);
  ASSERT_NE(script->muzzle.Get(), nullptr);
  EXPECT_FALSE(Live(script->muzzle).activeSelf());
  // The muzzle has to hang below the enemy itself. hitVfx is only required to exist and be hidden,
  // since a hit moves it under the part that was shot.
  EXPECT_TRUE(Live(script->muzzle).transform().IsChildOf(enemy.transform()));
  ASSERT_NE(script->hitVfx.Get(), nullptr);
  EXPECT_FALSE(Live(script->hitVfx).activeSelf());

  int scoring = 0;
  int plain = 0;
  int unjoined = 0;
  for (Rigidbody* body : Bodies(enemy)) {
    const GameObject& part = body->gameObject();
    SCOPED_TRACE(part.name);
    // Kinematic bodies stay out of the simulation's control until a hit sets them free; a loose
    // one would drop as soon as the enemy is spawned.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(part.tag, "Target");
    EXPECT_EQ(part.layer, kShootableLayer);
    EXPECT_NE(part.GetComponent<Collider>(), nullptr);
    const std::string& n = part.name;
    // The same case-sensitive name pieces that earn points on a hit: "ForeArm_L" counts through
    // "Arm" and "LowerLeg_R" through "Leg", while "Chest" and "Hips" match none and land in plain.
    const bool scores = n.find("Head") != std::string::npos || n.find("Arm") != std::string::npos ||
                        n.find("Leg") != std::string::npos;
    (scores ? scoring : plain) += 1;
    const auto* joint = part.GetComponent<CharacterJoint>();
    if (joint == nullptr) {
      ++unjoined;
    } else {
      ASSERT_NE(joint->connectedBody.Get(), nullptr);
      EXPECT_EQ(part.transform().parent(), &joint->connectedBody->transform());  // joined to its parent bone
    }
  }
  EXPECT_GE(scoring, 9);   // head, four arm and four leg parts
  EXPECT_GE(plain, 2);     // hips and chest
  // A second body without a joint would fall away from the rest once the ragdoll is let go.
  EXPECT_EQ(unjoined, 1);  // the hips hold the rest together
  for (const char* path : {"Hips/Chest/Head", "Hips/Chest/Arm_R/ForeArm_R", "Hips/Leg_L/LowerLeg_L"}) {
    EXPECT_NE(enemy.transform().Find(path), nullptr) << path;
  }
}

TEST_F(EnemyContent, TheEnemyAnimatorHasHitAndShootWithTheShotAsAnEvent) {
  GameObject& enemy = Template("Enemy");
  const Animator* animator = enemy.GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller, nullptr);
  std::set<std::string> triggers;
  for (const AnimatorParameter& p : animator->controller->parameters()) {
    // Parameters of other types are passed over, but the set must match exactly, so an additional
    // trigger fails the test as much as a missing one.
    if (p.type == AnimatorParameterType::Trigger) triggers.insert(p.name);
  }
  EXPECT_EQ(triggers, (std::set<std::string>{"Hit", "Shoot"}));

  LoadResult result;
  auto shoot = Content::LoadAsset<AnimationClip>("EnemyShoot", result);
  ASSERT_TRUE(shoot) << result.Summary();
  ASSERT_EQ(shoot->events().size(), 1u);
  // The clip names the method as a string, so the compiler can't notice when the two drift apart.
  EXPECT_EQ(shoot->events()[0].method, "ShootPlayer");
  EXPECT_FLOAT_EQ(shoot->events()[0].time, 0.5f);  // with the muzzle flash
}

TEST_F(EnemyContent, TheBossIsABiggerEnemyInItsOwnColours) {
  GameObject& enemy = Template("Enemy");
  GameObject& boss = Template("Boss");
  EXPECT_EQ(boss.tag, "Enemy");
  ASSERT_NE(boss.GetComponent<EnemyScript>(), nullptr);
  EXPECT_TRUE(boss.GetComponent<EnemyScript>()->IsRagDoll);
  // Scales are compared relative to the enemy: at an enemy height scale of 1.0 the boss needs more
  // than 1.2.
  EXPECT_GT(boss.transform().localScale().y, enemy.transform().localScale().y * 1.2f);
  EXPECT_EQ(Bodies(boss).size(), Bodies(enemy).size());
  // One differing material name is enough; the two may share others.
  EXPECT_NE(MaterialNames(boss), MaterialNames(enemy));
}

TEST_F(EnemyContent, BombPiecesAreMarkableAndOffTheLayersBombsQuery) {
  GameObject& bomb = Template("Bomb");
  EXPECT_EQ(bomb.tag, "Bomb");
  auto* script = bomb.GetComponent<EnemyScript>();
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(script->IsRagDoll);
  auto* blast = bomb.GetComponent<ExlpodeMe>();
  ASSERT_NE(blast, nullptr);
  // The mask must reach enemies and props, yet the loop below demands that it leaves out the layer
  // of each bomb piece. With the pieces on layer 11, bit 11 stays clear and a blast doesn't pick
  // up its own pieces or those of other bombs.
  EXPECT_TRUE(blast->layerCheck.Contains(kShootableLayer));
  ASSERT_NE(blast->particle.Get(), nullptr);
  EXPECT_FALSE(Live(blast->particle).activeSelf());
  EXPECT_NE(blast->smokeParticle.Get(), nullptr);
  // Without this minimum, a template that lost its bodies would skip the loop and pass unchecked.
  ASSERT_GE(Bodies(bomb).size(), 3u);
  for (Rigidbody* piece : Bodies(bomb)) {
    SCOPED_TRACE(piece->gameObject().name);
    EXPECT_TRUE(piece->isKinematic);
    EXPECT_EQ(piece->gameObject().tag, "Bomb");
    EXPECT_FALSE(blast->layerCheck.Contains(piece->gameObject().layer));
    EXPECT_NE(piece->GetComponent<Collider>(), nullptr);
  }
}

TEST_F(EnemyContent, ThePropHasLooseTargetPartsThatGoBack) {
  GameObject& prop = Template("Prop");
  auto* script = prop.GetComponent<EnemyScript>();
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(script->IsRagDoll);
  // The root's tag must set the prop apart from bombs and enemies, although its parts carry the
  // same "Target" tag and layer as enemy parts.
  EXPECT_NE(prop.tag, "Bomb");
  EXPECT_NE(prop.tag, "Enemy");
  // This component is what returns the loose parts to their places when the player is reset.
  EXPECT_NE(prop.GetComponent<ResetMyParts>(), nullptr);
  ASSERT_GE(Bodies(prop).size(), 2u);
  for (Rigidbody* part : Bodies(prop)) {
    EXPECT_TRUE(part->isKinematic);
    EXPECT_EQ(part->gameObject().tag, "Target");
    EXPECT_EQ(part->gameObject().layer, kShootableLayer);
  }
}

}  // namespace
}  // namespace qd
