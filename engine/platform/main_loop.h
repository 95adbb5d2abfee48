#pragma once
// The main loop, the one part of the game's control flow that differs between the desktop
// and the browser, and the game's frame in a window that it drives.
#include <functional>

namespace qd {

class Window;
class World;

// Calls `frame` once per display refresh until it returns false.
// Desktop: an ordinary loop; the call returns when `frame` returns false.
// Browser: the page's animation frames drive `frame` (the browser must never be blocked);
// the call does not return, and the caller's stack stays as it is, so `frame` may use it.
// When `frame` returns false the loop stops and the last picture stays on the page.
void RunMainLoop(std::function<bool()> frame);

// How a frame in a window ends.
enum class FrameEnd {
  GoOn,         // shown, and the next one follows
  ShowAndStop,  // shown, and the last
  StopNow,      // the last, and not shown
};

// The game's own part of each frame in a window.
struct WindowFrame {
  // After the window's events went into the world's input, just before the tick.
  std::function<void()> beforeTick;
  // After the tick, before the frame is shown. None: the frame goes on.
  std::function<FrameEnd()> afterTick;
};

// Runs `world` in `window` on the main loop. Each frame the window's events go into the
// world's input, the world ticks by the real seconds since the previous frame, and the
// frame is shown. It ends when the window is closed, when the world asks to quit (that
// frame is still shown) or when afterTick says so. While the window is hidden the game
// stands still; shown again, the world's input hears that it came back from the
// background. Whenever the input has heard that (from the window, or from the browser's
// page), the time away is not the game's: the frame's clock starts again.
// Browser: like RunMainLoop, the call does not return.
void RunWindowLoop(Window& window, World& world, WindowFrame frame);

}  // namespace qd
