// Colour fades, flashes and the fog fade started and run in steady play allocate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/SetColor.h"
#include "tests/game/effects/effects_test_util.h"
#include "tests/support/alloc_counter.h"

namespace qd {
namespace {

TEST(EffectsSteadyPlay, FadesAndFlashesAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  World world;
  std::vector<SetColor*> walls;
  const auto material = test::MakeMaterial("Wall", Color::White());
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.CreateObject("Wall");
    test::AddBox(o, {material});
    walls.push_back(&o.AddComponent<SetColor>());
  }
  ChangeColor& fog = world.CreateObject("Colors").AddComponent<ChangeColor>();
  const auto round = [&](Color c) {
    for (SetColor* s : walls) {
      s->Color1 = c;
      s->DoChangeColor(0.5f);
      s->DoFlash(0.25f);
    }
    fog.DoChangeFog(2.0f);
    for (int i = 0; i < 150; ++i) world.Tick(1.0f / 60);
  };
  round(Color::Red());  // warm up: routine pool and lists reach their size

  const long before = test::AllocationCount();
  round(Color::Blue());
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_EQ(*test::SlotOverride(*walls[0]->GetComponent<Renderer>(), 0), Color::Blue());
}

}  // namespace
}  // namespace qd
