// Colour fades, flashes and the fog fade started and run in steady play allocate nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/world.h"
#include "game/effects/ChangeColor.h"
#include "game/effects/SetColor.h"
#include "tests/game/effects/effects_test_util.h"

namespace {
int g_allocations = 0;
bool g_counting = false;

void* Allocate(std::size_t size) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every form that pairs with free(); the aligned forms keep the library's own pair.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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

  g_allocations = 0;
  g_counting = true;
  round(Color::Blue());
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_EQ(*test::SlotOverride(*walls[0]->GetComponent<Renderer>(), 0), Color::Blue());
}

}  // namespace
}  // namespace qd
