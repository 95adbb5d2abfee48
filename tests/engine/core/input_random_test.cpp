// The input state's one-frame edges and the shared random generator's range rules.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// A press raises two separate states: the edge, which the next tick clears, and the held state,
// which lasts until the release. The position stays readable after the tick.
TEST(Input, EdgesLastExactlyOneFrame) {
  World world;
  Input& in = world.input();
  in.PointerDown({10, 20});
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonDown(1));
  world.Tick(0.01f);
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
  in.PointerUp({11, 21});
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  world.Tick(0.01f);
  EXPECT_FALSE(in.GetMouseButtonUp(0));
}

TEST(Input, PressAndReleaseInOneFrameShowBothEdges) {
  World world;
  Input& in = world.input();
  in.PointerDown({0, 0});
  // Both calls come before any tick, so the release must not erase the press edge, while the held
  // state is already false.
  in.PointerUp({0, 0});
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  in.KeyDown(Key::Space);
  in.KeyDown(Key::Space);  // a repeat is no new press
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  world.Tick(0.01f);
  EXPECT_FALSE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));
}

TEST(Random, IntegerRangeExcludesMaxAndFloatRangeStaysInside) {
  Random::Seed(3);
  std::set<int> seen;
  // Five values are possible, -2 to 2, so 2000 draws make it practically certain that each turns
  // up and the set reaches size 5.
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = Random::Range(0.5f, 1.0f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(4, 4), 4);
  // An empty or reversed integer range yields its first argument.
  EXPECT_EQ(Random::Range(4, 1), 4);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameDraws) {
  Random::Seed(42);
  int a[5];
  for (int& v : a) v = Random::Range(0, 1000000);
  // Reseeding restarts the sequence, so the draws repeat in order.
  Random::Seed(42);
  for (int v : a) EXPECT_EQ(Random::Range(0, 1000000), v);
}

}  // namespace
}  // namespace qd
