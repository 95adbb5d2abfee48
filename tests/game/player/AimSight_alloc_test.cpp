// The aim's sight in steady play allocates nothing: the laser and reticle following the
// ray, and the tint moving from part to part and off again.
#include <gtest/gtest.h>

#include "tests/game/player/aim_sight_scene.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

using playertest::AimSightScene;

TEST(AimSightSteadyPlay, LaserReticleAndTintAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  AimSightScene s;
  EnemyScript& enemy = s.AddEnemy("Enemy", {"Chest", "Head"});
  s.Dress(*AimSightScene::Part(enemy, "Chest"), Color::Red());
  s.Dress(*AimSightScene::Part(enemy, "Head"), Color::Red());
  s.Stand();
  s.Tap();
  s.Play(0.5f);  // the aim's tweens settle
  for (int round = 0; round < 2; ++round) {  // the first round warms what can be warmed
    const long before = test::AllocationCount();
    for (int i : {0, 1, -1, 1, 0, -1}) {
      AimSightScene::PartInRay(enemy, i);
      for (int f = 0; f < 10; ++f) s.Frame();
    }
    if (round == 1) {
      EXPECT_EQ(test::AllocationCount() - before, 0);
    }
  }
  EXPECT_TRUE(s.laser->enabled());
}

}  // namespace
}  // namespace qd
