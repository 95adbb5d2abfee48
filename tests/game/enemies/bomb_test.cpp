// Bombs: a hit blows the pieces apart and shoots the enemies within the radius; bombs
// chain through each other once each; a player reset puts bombs and loose parts back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "game/enemies/ExlpodeMe.h"
#include "game/enemies/ResetMyParts.h"
#include "tests/game/enemies/enemy_world.h"

namespace qd {
namespace {

using test::EnemyWorld;
using test::Live;
using test::EventCounter;

constexpr int kBombPiecesLayer = 11;

class Bombs : public EnemyWorld {
 protected:
  static ExlpodeMe& BombOf(EnemyScript& e) { return *e.GetComponent<ExlpodeMe>(); }
  static Transform& Piece(EnemyScript& bomb) { return Part(bomb, "Quarter_FL"); }

  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  static std::vector<Pose> Poses(const GameObject& root) {
    std::vector<Pose> poses;
    for (const Rigidbody* body : root.GetComponentsInChildren<Rigidbody>()) {
      poses.push_back({body->transform().position(), body->transform().rotation()});
    }
    return poses;
  }
  static void ExpectAtPoses(const GameObject& root, const std::vector<Pose>& poses) {
    const std::vector<Pose> now = Poses(root);
    ASSERT_EQ(now.size(), poses.size());
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_LT(glm::length(now[i].position - poses[i].position), 1e-4f) << i;
      EXPECT_GT(std::abs(glm::dot(now[i].rotation, poses[i].rotation)), 0.9999f) << i;
    }
  }
};

TEST_F(Bombs, ABlastShootsTheEnemiesInItsRadiusOnly) {
  GameObject& section = MakeSection();
  EnemyScript& bomb = Spawn("Bomb", section, {0, 0, 0});
  EnemyScript& near = Spawn("Enemy", section, {3, 0, 1});
  EnemyScript& far = Spawn("Enemy", section, {13, 0, 0});
  EnemyScript& down = Spawn("Enemy", section, {-3, 0, 1});
  Run(0.1f);
  down.ShootMe(Part(down, test::kHead));
  Run(1.0f);  // lying still
  EventCounter events;
  LogCapture log;
  const int scoreBefore = game->curScore;

  bomb.ShootMe(Piece(bomb));
  EXPECT_EQ(log.Count("EXLPODE BOMB"), 1);
  EXPECT_TRUE(BombOf(bomb).bombHasExploded());
  EXPECT_TRUE(Live(BombOf(bomb).particle).activeSelf());
  EXPECT_TRUE(NoneKinematic(bomb.gameObject()));
  EXPECT_FALSE(bomb.aimed);  // a bomb stays markable
  EXPECT_TRUE(near.aimed);
  EXPECT_EQ(events.enemyDead, 1);  // every part in range is shot, the enemy dies once
  EXPECT_FALSE(far.aimed);
  EXPECT_TRUE(AllKinematic(far.gameObject()));
  // Once the first part shot puts it down, its other parts are only pushed; so is the enemy
  // that was down already.
  EXPECT_LE(game->curScore - scoreBefore, 30 + 50);
  EXPECT_GT(glm::length(Part(down, test::kChest).GetComponent<Rigidbody>()->velocity()), 1.0f);

  const Vec3 before = Part(bomb, "Quarter_BR").position();
  Run(0.5f);
  EXPECT_GT(glm::length(Part(bomb, "Quarter_BR").position() - before), 0.5f);  // blown apart
}

TEST_F(Bombs, BombsSetEachOtherOffOnceAndAShotSetsAnExplodedBombOffAgain) {
  GameObject& section = MakeSection();
  EnemyScript& first = Spawn("Bomb", section, {0, 0, 0});
  EnemyScript& second = Spawn("Bomb", section, {6, 0, 0});
  EnemyScript& beyond = Spawn("Enemy", section, {14, 0, 0});  // only the second bomb reaches it
  // Both blasts reach bomb pieces too: their own and each other's.
  for (EnemyScript* bomb : {&first, &second}) BombOf(*bomb).layerCheck.bits |= 1u << kBombPiecesLayer;
  Run(0.1f);
  EventCounter events;
  LogCapture log;

  first.ShootMe(Piece(first));
  EXPECT_EQ(log.Count("EXLPODE BOMB"), 2);
  EXPECT_TRUE(BombOf(second).bombHasExploded());
  EXPECT_TRUE(beyond.aimed);
  EXPECT_EQ(events.enemyDead, 1);

  first.ShootMe(Piece(first));
  EXPECT_EQ(log.Count("EXLPODE BOMB"), 3);
}

TEST_F(Bombs, APlayerResetPutsExplodedBombsBackAndLeavesOthersAlone) {
  GameObject& section = MakeSection();
  EnemyScript& blown = Spawn("Bomb", section, {0, 0, 0});
  EnemyScript& untouched = Spawn("Bomb", section, {0, 0, 30});
  BombOf(blown).maxSmokeParticles = 1;
  Run(0.1f);
  const std::vector<Pose> start = Poses(blown.gameObject());
  blown.ShootMe(Piece(blown));
  Run(1.0f);
  int puffs = 0;
  for (const Transform* piece : blown.GetComponentsInChildren<Transform>()) {
    if (piece->gameObject().name == "EnemyBombSmoke") ++puffs;
  }
  EXPECT_EQ(puffs, 1);  // the seeded draws would give more without the cap

  // Moved by hand while armed: the reset does not touch a bomb that has not gone off.
  Transform& lid = Part(untouched, "Lid");
  lid.SetPosition(lid.position() + Vec3{0, 1, 0});
  const Vec3 movedLid = lid.position();

  player->ResetPlayer();
  EXPECT_FALSE(BombOf(blown).bombHasExploded());
  EXPECT_FALSE(Live(BombOf(blown).particle).activeSelf());
  EXPECT_TRUE(AllKinematic(blown.gameObject()));
  ExpectAtPoses(blown.gameObject(), start);
  EXPECT_EQ(lid.position(), movedLid);

  Run(2.5f);  // no smoke shows after the reset (the puffs are kept hidden for the next blast)
  for (const Transform* piece : blown.GetComponentsInChildren<Transform>()) {
    EXPECT_NE(piece->gameObject().name, "EnemyBombSmoke");
  }
  ExpectAtPoses(blown.gameObject(), start);  // kinematic again, they stay put
}

TEST_F(Bombs, SmokePuffsHideThreeSecondsAfterTheBlastAndSmokeAgainOnTheNext) {
  GameObject& section = MakeSection();
  EnemyScript& blown = Spawn("Bomb", section, {0, 0, 0});
  BombOf(blown).maxSmokeParticles = 1;
  Run(0.1f);
  auto puffs = [&blown](bool includeHidden) {
    int n = 0;
    for (const Transform* piece : blown.GetComponentsInChildren<Transform>(includeHidden)) {
      if (piece->gameObject().name == "EnemyBombSmoke") ++n;
    }
    return n;
  };
  blown.ShootMe(Piece(blown));
  Run(2.5f);
  EXPECT_EQ(puffs(false), 1);
  Run(1.0f);
  EXPECT_EQ(puffs(false), 0) << "hidden 3 s after the blast";
  EXPECT_EQ(puffs(true), 1);

  player->ResetPlayer();
  Run(0.1f);
  blown.ShootMe(Piece(blown));
  Run(0.5f);
  EXPECT_EQ(puffs(false), 1) << "the next blast smokes again";
  EXPECT_EQ(puffs(true), 1) << "with the puff of the first";
}

TEST_F(Bombs, APlayerResetPutsTheLooseCratesOfAPropBack) {
  GameObject& section = MakeSection();
  EnemyScript& prop = Spawn("Prop", section, {0, 0, 0});
  Run(0.1f);
  const std::vector<Pose> start = Poses(prop.gameObject());

  player->ResetPlayer();  // nothing is loose yet
  ExpectAtPoses(prop.gameObject(), start);

  prop.ShootMe(Part(prop, "Crate_3"));
  EXPECT_TRUE(NoneKinematic(prop.gameObject()));
  Run(1.5f);
  EXPECT_GT(glm::length(Part(prop, "Crate_3").position() - start[2].position), 0.3f);

  player->ResetPlayer();
  EXPECT_TRUE(AllKinematic(prop.gameObject()));
  ExpectAtPoses(prop.gameObject(), start);
}

TEST_F(Bombs, ABlastKnocksAPropLoose) {
  GameObject& section = MakeSection();
  EnemyScript& bomb = Spawn("Bomb", section, {0, 0, 0});
  EnemyScript& prop = Spawn("Prop", section, {3, 0, 0});
  Run(0.1f);
  bomb.ShootMe(Piece(bomb));
  EXPECT_TRUE(NoneKinematic(prop.gameObject()));
  EXPECT_FALSE(prop.aimed);
}

}  // namespace
}  // namespace qd
