#pragma once
// The screen player's run: the game in a window (SDL's offscreen driver where nobody
// watches) stepped at fixed 1/60 s frames of play, so that a run is the same for the same
// seed however fast the machine draws. After every frame the drawn picture is read back from
// the framebuffer and shown to the eye (SightEye); its taps go through the hand (SightHand)
// into SDL's event queue as left-button presses, the path a mouse takes into the game.
//
// It prints the same lines as the state-reading bot: one per solved level and the summary,
// taken from the score sheet (PlayRecord) that listens to the game's events; the eye itself
// never sees them.
#include <cstdint>
#include <cstdio>
#include <string>

namespace qd {
class World;
}

namespace qd::app {

struct SightRunSettings {
  int width = 180, height = 320;  // drawable pixels: a small picture is quick to draw and read
  bool shown = false;             // a window a person watches: paced to real time
  int levels = 1;                 // solved levels to stop after (0: until closed)
  int maxFrames = 0;              // give up after this many frames (0: no cap)
  double stallSec = 180;          // give up after this long without a kill (real seconds of play)
  double reactionMs = 250, jitterMs = 50;
  uint64_t seed = 1;
  std::string shotsDir;  // write the frame of every decision here as a PNG (empty: none)
  bool details = false;  // also print the deaths per section and the advertisements shown
};

// 0 when every asked level was solved, 1 when the run gave up or the window failed, 2 when
// a scene load failed, 3 (kExitSavesFailed) when they were solved but a save failed.
int RunSightAutoplay(World& world, const SightRunSettings& settings, std::FILE* out);

}  // namespace qd::app
