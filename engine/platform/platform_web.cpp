// The browser: the page's animation frames run the loop, the data folder (an IDBFS mount
// that web/index.html sets up and fills before the game starts) is copied back to
// IndexedDB after writes, and the window's context is WebGL 2 (OpenGL ES 3.0).
#include <emscripten.h>

#include <utility>

#include "engine/platform/internal/backend.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/saved_data.h"

namespace qd {
namespace {

std::function<bool()>& LoopFrame() {
  static std::function<bool()> frame;
  return frame;
}

void OneFrame() {
  if (!LoopFrame()()) emscripten_cancel_main_loop();
}

}  // namespace

void RunMainLoop(std::function<bool()> frame) {
  LoopFrame() = std::move(frame);
  // 0 fps: at the browser's animation frames; true: never return to the caller.
  emscripten_set_main_loop(OneFrame, 0, true);
}

// The copying itself is the page's (web/index.html): one copy at a time, a write during
// a copy asks for one more after it.
void KeepSavedData() {
  EM_ASM({
    if (Module.qdKeepSavedData) Module.qdKeepSavedData();
  });
}

bool SavedDataKept() { return EM_ASM_INT({ return Module.qdStorageKept ? 1 : 0; }) != 0; }

namespace platform {

bool WantsGles() { return true; }
bool PacesSwapsItself() { return false; }

}  // namespace platform

}  // namespace qd
