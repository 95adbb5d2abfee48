/*
 * Fills the process-wide haptics slot at start-up, with a log file taking precedence over a
 * device, and resets it at shutdown.
 */
#include "app/haptics_setup.h"

#include <cstdio>
#include <memory>

#include "app/options.h"
#include "engine/services/haptics.h"

namespace qd::app {

bool InstallHaptics(const Options& options, bool windowed) {
  if (!options.hapticsLog.empty()) {
    // Null means the file could not be written. Returning before Haptics::Set leaves the slot as
    // it was, and the caller ends the program.
    std::unique_ptr<RecordingHaptics> recording = RecordingHaptics::WritingTo(options.hapticsLog);
    if (recording == nullptr) {
      std::fprintf(stderr, "quickdraw: --haptics-log '%s' cannot be written; name a file in a folder the game can write\n",
                   options.hapticsLog.c_str());
      return false;
    }
    Haptics::Set(std::move(recording));
    return true;
  }
  Haptics::Set(CreateHapticsBackend(/*headless=*/!windowed));
  return true;
}

void CloseHaptics() { Haptics::Set(nullptr); }

}  // namespace qd::app
