#include "app/window.h"

#include <chrono>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"

namespace qd::app {

namespace {

// A browser whose canvas has more pixels than the page's layout (a phone's dense screen):
// the pixels cost the frame more than they show.
bool ScreenDenserThanLayout() {
#ifdef __EMSCRIPTEN__
  return emscripten_get_device_pixel_ratio() > 1.0;
#else
  return false;
#endif
}

}  // namespace

bool DisplayAvailable() { return VideoAvailable(); }

int RunWindowed(World& world, const WindowOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto opened = Clock::now();
  std::string error;
  WindowDesc desc;
  desc.title = options.title;
  desc.width = options.width;
  desc.height = options.height;
  desc.vsync = options.vsync;
  desc.hidden = options.hidden;
  std::unique_ptr<Window> window = Window::Open(desc, &error);
  if (window == nullptr) {
    Log::Error("quickdraw: cannot open a window: " + error);
    return 1;
  }
  window->MakeCurrent();
  std::unique_ptr<RenderBackend> backend = CreateGlBackend(&error);
  if (backend == nullptr) {
    Log::Error("quickdraw: cannot draw in the window: " + error);
    return 1;
  }
  RenderSystem& render = RenderSystem::Of(world);
  render.SetBackend(std::move(backend));
  SceneScale& sceneScale = render.sceneScale();
  if (options.sceneScaleMode == SceneScaleMode::Fixed) {
    sceneScale.SetDynamic(false);
    sceneScale.SetScale(static_cast<float>(options.sceneScale));
  } else {
    sceneScale.SetScale(1.0f);
    sceneScale.SetDynamic(options.sceneScaleMode == SceneScaleMode::Dynamic || ScreenDenserThanLayout());
  }

  int status = 0;
  bool screenshotTaken = false;
  auto takeScreenshot = [&] {
    screenshotTaken = true;
    if (!SaveScreenshot(render, options.screenshotPath)) status = 1;
  };
  int frame = 0;
  WindowFrame steps;
  steps.beforeTick = [&] {
    render.SetScreenSize(window->drawableWidth(), window->drawableHeight());
    if (options.beforeFrame) options.beforeFrame();
  };
  // In the browser this runs from the page's animation frames and RunWindowLoop never
  // returns here: nothing may wait for a frame inside it.
  steps.afterTick = [&]() -> FrameEnd {
    sceneScale.NoteFrame(world.time().unscaledDeltaTime);  // the real time since the last frame
    if (++frame == 1) {
      Log::Info("quickdraw: first frame " +
                std::to_string(std::chrono::duration<double, std::milli>(Clock::now() - opened).count()) +
                " ms after opening the window");
    }
    if (options.checkAfterFrame) {
      if (const int stop = options.checkAfterFrame(); stop != 0) {
        status = stop;
        return FrameEnd::StopNow;
      }
    }
    const bool finished = (options.frames > 0 && frame >= options.frames) || (options.finished && options.finished()) ||
                          world.quitRequested();
    // Read back before the swap: afterwards the back buffer's content is undefined.
    if (finished && !options.screenshotPath.empty()) takeScreenshot();
    return finished ? FrameEnd::ShowAndStop : FrameEnd::GoOn;
  };
  RunWindowLoop(*window, world, std::move(steps));
  if (!options.screenshotPath.empty() && !screenshotTaken && status == 0) {
    render.Render();  // closed early: draw the current state once more to read it back
    takeScreenshot();
  }
  render.SetBackend(nullptr);  // the GL objects go while their context still exists
  return status;
}

}  // namespace qd::app
