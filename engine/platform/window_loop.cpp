// The game's frame in a window, the same on every platform; the loop that repeats it is
// the platform's (RunMainLoop).
#include <chrono>
#include <utility>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"

namespace qd {

void RunWindowLoop(Window& window, World& world, WindowFrame frame) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // In the browser this runs from the page's animation frames and the call never returns
  // here: nothing may wait for a frame inside it.
  RunMainLoop([&window, &world, &frame, &last]() -> bool {
    if (!window.PumpEvents(world.input())) return false;
    if (window.TakeShownAgain()) world.input().ReturnedFromBackground();
    // Back from the background, whether the window saw it or the browser's page told the
    // input (its tab was hidden and the loop stood still): the time away is not the game's.
    if (world.input().returnedFromBackground()) last = Clock::now();
    if (window.hidden()) return true;  // a hidden window pauses the game
    if (frame.beforeTick) frame.beforeTick();
    const auto now = Clock::now();
    world.Tick(std::chrono::duration<float>(now - last).count());
    last = now;
    FrameEnd end = frame.afterTick ? frame.afterTick() : FrameEnd::GoOn;
    if (end == FrameEnd::GoOn && world.quitRequested()) end = FrameEnd::ShowAndStop;
    if (end == FrameEnd::StopNow) return false;
    window.SwapBuffers();
    return end == FrameEnd::GoOn;
  });
}

}  // namespace qd
