// The desktop: a plain loop, files that are on disk once written, and a window with
// desktop OpenGL unless asked for GLES.
#include <cstdlib>
#include <string_view>

#include "engine/platform/internal/backend.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/saved_data.h"

namespace qd {

void RunMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

void KeepSavedData() {}
bool SavedDataKept() { return true; }

namespace platform {

bool WantsGles() {
  const char* asked = std::getenv("QD_GL");
  return asked != nullptr && std::string_view(asked) == "es";
}

bool PacesSwapsItself() { return true; }

}  // namespace platform
}  // namespace qd
