// The game's frame in a window: events, a tick by the real time since the previous frame,
// the swap; and how a frame ends the loop. Runs wherever a window can be opened (CI:
// SDL_VIDEODRIVER=offscreen).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"

namespace qd {
namespace {

// One hidden window for the program, left open to its end: closing it unloads the GL
// driver, whose left-overs LeakSanitizer would then report without names.
class WindowLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowDesc desc;
    desc.width = 64;
    desc.height = 64;
    desc.hidden = true;
    desc.vsync = false;
    desc.highDpi = false;
    window_ = Window::Open(desc, &why_).release();
  }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no window: " << why_;
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
  World world_;
};

// Each row: the frame whose afterTick ends the loop and how; the frames that ran.
TEST_F(WindowLoopTest, AFrameEndsTheLoopAsItSays) {
  struct Case {
    FrameEnd end;
    int lastFrame;
    bool quit;  // the world asks to quit in that frame instead
  };
  for (const Case c :
       {Case{FrameEnd::StopNow, 3, false}, Case{FrameEnd::ShowAndStop, 2, false}, Case{FrameEnd::GoOn, 4, true}}) {
    World world;
    int before = 0, after = 0;
    WindowFrame frame;
    frame.beforeTick = [&] { ++before; };
    frame.afterTick = [&] {
      if (++after < c.lastFrame) return FrameEnd::GoOn;
      if (c.quit) world.RequestQuit();
      return c.end;
    };
    RunWindowLoop(*window_, world, frame);
    EXPECT_EQ(before, c.lastFrame);
    EXPECT_EQ(after, c.lastFrame);
  }
}

// The world ticks by the real seconds since the previous frame, except after a return from
// the background: the time away is not the game's.
TEST_F(WindowLoopTest, TicksByRealTimeButNotByTheTimeAway) {
  std::vector<float> steps;
  WindowFrame frame;
  frame.afterTick = [&] {
    steps.push_back(world_.time().unscaledDeltaTime);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Frame 1 is followed by a plain wait, frame 2 by a wait in the background.
    if (steps.size() == 2) world_.input().ReturnedFromBackground();
    return steps.size() < 3 ? FrameEnd::GoOn : FrameEnd::StopNow;
  };
  RunWindowLoop(*window_, world_, frame);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_GE(steps[1], 0.14f);
  EXPECT_LT(steps[2], 0.1f);
}

}  // namespace
}  // namespace qd
