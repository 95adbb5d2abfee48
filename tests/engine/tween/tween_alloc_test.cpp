// A frame of running tweens allocates nothing once the pool has grown: this program
// replaces the global operator new to count every allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace {
long g_allocations = 0;
bool g_counting = false;

void* Allocate(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counting) ++g_allocations;
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace qd {
namespace {

// Steady play: long-running tweens of every kind, plus short punches and shot-like
// sequences made and finished all the time (with callbacks small enough to be stored in place).
class Scene {
 public:
  explicit Scene(World& world) : world_(world), prop_(world.CreateObject("prop")) {
    for (float& v : values_) {
      Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1, 0.7f).SetLoops(-1, LoopType::Yoyo);
    }
    Tweens::LocalRotate(prop_.transform(), {0, 40, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    Tweens::ShakeRotation(world.CreateObject("shaken").transform(), 0.3f).SetLoops(-1);
    Tweens::To([this] { return tint_; }, [this](Color c) { tint_ = c; }, Color::Red(), 0.4f).SetLoops(-1);
  }

  void Frame() {
    ++frame_;
    if (frame_ % 5 == 0) {
      Tweens::PunchScale(prop_.transform(), {0.3f, 0.3f, 0.3f}, 0.1f).OnComplete([this] { ++punches_; });
    }
    if (frame_ % 7 == 0) {
      Tweens::Sequence()
          .AppendCallback([this] { ++calls_; })
          .AppendInterval(0.05f)
          .Append(Tweens::To([this] { return aim_; }, [this](float v) { aim_ = v; }, 1, 0.05f))
          .AppendCallback([this] { ++calls_; })
          .OnComplete([this] { ++sequences_; });
    }
    world_.Tick(1.0f / 60);
  }

  int punches_ = 0, calls_ = 0, sequences_ = 0;

 private:
  World& world_;
  GameObject& prop_;
  float values_[100] = {};
  float aim_ = 0;
  Color tint_ = Color::White();
  int frame_ = 0;
};

TEST(TweenAllocations, NonePerFrameInSteadyPlay) {
  World world;
  Scene scene(world);
  for (int i = 0; i < 120; ++i) scene.Frame();  // warm-up: the pool and the lists grow
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 300; ++i) scene.Frame();
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  // The made-and-finished tweens did run while counting.
  EXPECT_GT(scene.punches_, 80);
  EXPECT_GT(scene.sequences_, 50);
  EXPECT_GE(scene.calls_, 2 * scene.sequences_);
}

}  // namespace
}  // namespace qd
