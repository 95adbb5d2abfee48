#pragma once
// What the window (sdl_window.cpp, shared by every platform) asks of the platform's
// backend: platform_native.cpp on the desktop, platform_web.cpp in the browser.
namespace qd::platform {

// True when the window's context is to be OpenGL ES 3.0 rather than OpenGL 3.3 core: in
// the browser always (WebGL 2), on the desktop when the environment sets QD_GL=es (to
// check the phones' code path).
[[nodiscard]] bool WantsGles();

// True when a window that asked for vsync, and does not get it, waits out the rest of each
// display frame itself after a swap. Not in the browser: its animation frames already pace
// the loop, and waiting there would block the page.
[[nodiscard]] bool PacesSwapsItself();

}  // namespace qd::platform
