// A frame of running tweens allocates nothing once the pool has grown.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "tests/support/alloc_counter.h"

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
  const long before = test::AllocationCount();
  for (int i = 0; i < 300; ++i) scene.Frame();
  EXPECT_EQ(test::AllocationCount() - before, 0);
  // The made-and-finished tweens did run while counting.
  EXPECT_GT(scene.punches_, 80);
  EXPECT_GT(scene.sequences_, 50);
  EXPECT_GE(scene.calls_, 2 * scene.sequences_);
}

}  // namespace
}  // namespace qd
