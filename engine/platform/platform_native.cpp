// The desktop: a plain loop, and files that are on disk once written.
#include "engine/platform/main_loop.h"
#include "engine/platform/saved_data.h"

namespace qd {

void RunMainLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

void KeepSavedData() {}
bool SavedDataKept() { return true; }

}  // namespace qd
