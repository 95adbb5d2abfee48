#pragma once
// The game in a window: opens it, gives the world's RenderSystem an OpenGL backend and
// runs it on the platform's window loop (engine/platform/main_loop.h: events → input,
// world.Tick(real seconds), show the frame) until the window is closed or the frame limit
// is reached.
#include <functional>
#include <string>

#include "app/options.h"

namespace qd {
class World;
}

namespace qd::app {

struct WindowOptions {
  std::string title = "Quickdraw";
  int width = 720, height = 1280;  // window points, portrait
  int frames = 0;                  // stop after this many frames (0: run until closed)
  std::string screenshotPath;      // write the last frame here as a PNG (empty: none)
  bool vsync = true;
  bool hidden = false;
  SceneScaleMode sceneScaleMode = SceneScaleMode::ByScreen;
  double sceneScale = 1;  // SceneScaleMode::Fixed
  // Called after every frame; a non-zero result ends the loop and becomes the exit status
  // (for example 2 when a scene load failed).
  std::function<int()> checkAfterFrame;
  // Called before every frame's tick, after the window's events went into the input
  // (a bot adds its own input here).
  std::function<void()> beforeFrame;
  // Called after every frame; true ends the loop with status 0.
  std::function<bool()> finished;
};

// True when a window can be opened (a display, or SDL_VIDEODRIVER=offscreen).
[[nodiscard]] bool DisplayAvailable();

// 0 on success; 1 when the window, the GL context or the screenshot failed (logged);
// otherwise what checkAfterFrame returned.
// The world keeps its RenderSystem afterwards, back on the null backend.
int RunWindowed(World& world, const WindowOptions& options);

}  // namespace qd::app
