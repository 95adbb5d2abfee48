// The aim in steady play allocates nothing: frames of the sweeps with the screen effects
// drifting, frames with an armed mark casting its ray at nothing, and frames with the
// crosshair following its marked part reach the heap not once after a first cycle has
// warmed the pools. (The frames of the presses and of a new mark are left out: a press
// starts tweens, a mark makes a copy of the crosshair template.)
#include <gtest/gtest.h>

#include "tests/game/player/aim_scene.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

using playertest::AimScene;

long AllocationsOver(AimScene& s, int frames) {
  const long before = test::AllocationCount();
  for (int i = 0; i < frames; ++i) s.Frame();
  return test::AllocationCount() - before;
}

TEST(AimSteadyPlay, SweepingMarkingAndFollowingFramesAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  AimScene s;
  EnemyScript& warm = s.AddEnemy("Warm", {"Chest"});
  EnemyScript& enemy = s.AddEnemy("Enemy", {"Chest"});
  AimScene::PartInRay(enemy, -1);
  s.Stand();
  s.Tap();
  s.Tap();
  s.Tap();
  s.Play(2.0f);  // a whole cycle: the shot at the first enemy and the end of the aim
  ASSERT_TRUE(warm.aimed);
  AimScene::PartInRay(warm, -1);
  s.Play(2.0f);  // past the enemies' revival, 3 s after they were enabled

  s.Tap();
  EXPECT_EQ(AllocationsOver(s, 60), 0) << "sweeping, the filter drifting";
  s.Tap();
  EXPECT_EQ(AllocationsOver(s, 60), 0) << "a mark armed, the ray hitting nothing";
  AimScene::PartInRay(enemy, 0);
  s.Frame();  // the mark, with its crosshair
  ASSERT_EQ(s.player().crossList.size(), 1u);
  long following = 0;
  for (int i = 0; i < 60; ++i) {
    enemy.transform().SetPosition(enemy.transform().position() + Vec3{0.01f, 0, 0});
    following += AllocationsOver(s, 1);
  }
  EXPECT_EQ(following, 0) << "the crosshair following its part";
}

}  // namespace
}  // namespace qd
