#pragma once
// The main loop, the one part of the game's control flow that differs between the desktop
// and the browser.
#include <functional>

namespace qd {

// Calls `frame` once per display refresh until it returns false.
// Desktop: an ordinary loop; the call returns when `frame` returns false.
// Browser: the page's animation frames drive `frame` (the browser must never be blocked);
// the call does not return, and the caller's stack stays as it is, so `frame` may use it.
// When `frame` returns false the loop stops and the last picture stays on the page.
void RunMainLoop(std::function<bool()> frame);

}  // namespace qd
