// A window that asked for vsync but does not get it (here: the offscreen or virtual
// display) paces its swaps at the display's rate instead of spinning: a loading screen no
// longer draws thousands of frames a second. Without vsync asked for, swaps are not held.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/platform/window.h"

namespace qd {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsFor(Window& window, int swaps) {
  const auto start = Clock::now();
  for (int i = 0; i < swaps; ++i) window.SwapBuffers();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<Window> Open(bool vsync, std::string& why) {
  WindowDesc desc;
  desc.width = 64;
  desc.height = 64;
  desc.hidden = true;
  desc.vsync = vsync;
  desc.highDpi = false;
  return Window::Open(desc, &why);
}

TEST(WindowLookTest, WithoutVsyncSwapsArePacedAtTheDisplayRate) {
  std::string why;
  std::unique_ptr<Window> window = Open(true, why);
  if (window == nullptr) GTEST_SKIP() << "no window: " << why;
  (void)SecondsFor(*window, 40);  // long enough to see whether the swaps wait for the display
  if (!window->pacingFrames()) GTEST_SKIP() << "this display has real vsync";
  // 30 frames at 60 Hz or less take at least half a second (a loose bound: it holds under load).
  EXPECT_GE(SecondsFor(*window, 30), 0.4);
}

TEST(WindowLookTest, NoVsyncAskedForMeansNoPacing) {
  std::string why;
  std::unique_ptr<Window> window = Open(false, why);
  if (window == nullptr) GTEST_SKIP() << "no window: " << why;
  (void)SecondsFor(*window, 40);
  EXPECT_FALSE(window->pacingFrames());
}

}  // namespace
}  // namespace qd
