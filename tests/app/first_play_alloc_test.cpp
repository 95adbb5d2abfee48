// A new player's first level, drawn in a window with its interface: once the scene has
// loaded, no frame reaches the heap, neither the game's code nor the GL driver's (a shader
// built at the first aim, a font atlas made for a text met in play). The frames are the
// whole first level, the first aim and its shots included, from the first tap to the
// level-passed screen; then the same after the screen changes size. How long those frames
// take is measured in bench/first_play_bench.cpp, not here.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/platform/window.h"
#include "game/core/GameEvents.h"
#include "game/flow/GameMgr.h"
#include "game/player/PlayerCtrl.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/played_scene.h"

namespace qd {
namespace {

// What the counted frames went through, from the game's own events.
struct Seen {
  int aims = 0, solved = 0, deaths = 0;
  Seen() {
    PlayerEvents::OnAimStarted.Add<&Seen::Aimed>(this);
    GameMgr::OnLevelSolved.Add<&Seen::Solved>(this);
    PlayerCtrl::OnPlayerDead.Add<&Seen::Died>(this);
  }
  ~Seen() {
    PlayerEvents::OnAimStarted.Remove<&Seen::Aimed>(this);
    GameMgr::OnLevelSolved.Remove<&Seen::Solved>(this);
    PlayerCtrl::OnPlayerDead.Remove<&Seen::Died>(this);
  }
  Seen(const Seen&) = delete;
  Seen& operator=(const Seen&) = delete;
  void Aimed() { ++aims; }
  void Solved() { ++solved; }
  void Died(bool dead) { deaths += dead ? 1 : 0; }
};

// Frames of play counted one by one: the bot's input is its own and left out; the frame
// (World::Tick, which draws) is counted whole.
struct Counted {
  long allocations = 0;
  int frames = 0, framesAllocating = 0, worstFrame = -1;
  long worst = 0;
  std::string where;
};

class FirstPlayLookTest : public testsupport::PlayedSceneTest {
 protected:
  // Plays with the bot until `done` holds or `maxFrames` have passed, counting every frame.
  template <class F>
  static Counted Play(testsupport::PlayedScene& s, F done, int maxFrames) {
    Counted c;
    test::StartAllocationTrace();
    for (; c.frames < maxFrames && !done(); ++c.frames) {
      test::PauseAllocationTrace(true);
      s.bot.BeforeFrame();
      test::PauseAllocationTrace(false);
      const long before = test::AllocationCount();
      s.world.Tick(testsupport::PlayedScene::kFrameSec);
      const long n = test::AllocationCount() - before;
      c.allocations += n;
      c.framesAllocating += n > 0 ? 1 : 0;
      if (n > c.worst) {
        c.worst = n;
        c.worstFrame = c.frames;
      }
    }
    c.where = test::StopAllocationTrace();
    return c;
  }
  static std::string Report(const Counted& c) {
    return std::to_string(c.framesAllocating) + " of " + std::to_string(c.frames) + " frames allocated, the most (" +
           std::to_string(c.worst) + ") in frame " + std::to_string(c.worstFrame) + "\n" + c.where;
  }
};

TEST_F(FirstPlayLookTest, NoFrameOfTheFirstLevelAllocatesNorAfterAResize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "routine frames are not pooled under AddressSanitizer";
#endif
  testsupport::PlayedScene scene(*window_);
  ASSERT_TRUE(scene.loaded) << scene.loadError;
  // Loading: the scene is up and its first course laid over the first frames; nobody has
  // touched the screen yet.
  scene.Idle(30);
  Seen seen;
  const Counted first = Play(scene, [&] { return seen.solved == 1; }, 60 * 180);
  ASSERT_EQ(seen.solved, 1) << "the bot did not solve the first level";
  EXPECT_GE(seen.aims, 3);
  EXPECT_EQ(first.allocations, 0) << Report(first);
  const int aimsBefore = seen.aims;

  // A smaller screen (a phone turned, a window made smaller): the texts are laid out at
  // other sizes, prepared in the frame that sees the new size. Once the next level's
  // course is laid (which builds objects) and its first aim has begun, two more aim cycles
  // allocate nothing.
  RenderSystem::Of(scene.world).SetScreenSize(window_->drawableWidth() * 3 / 4, window_->drawableHeight() * 3 / 4);
  ASSERT_TRUE(scene.StepUntil([&] { return seen.aims > aimsBefore; }, 30)) << "no aim in the next level";
  const int aims = seen.aims;
  const Counted resized = Play(scene, [&] { return seen.aims >= aims + 2; }, 60 * 60);
  EXPECT_GE(seen.aims, aims + 2) << "the bot aimed too seldom after the resize";
  EXPECT_EQ(resized.allocations, 0) << Report(resized);
  RenderSystem::Of(scene.world).SetScreenSize(window_->drawableWidth(), window_->drawableHeight());
}

}  // namespace
}  // namespace qd
