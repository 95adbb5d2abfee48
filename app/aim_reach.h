#pragma once
// What the aim can reach from where the runner stands, read from the live scene at a stop
// with the weapon at rest: for every standing enemy of the current section, where along
// the sideways sweep (at the weapon's pitch now) the marking ray is on him, how long a pass
// of that sweep keeps him lit in real seconds (slow motion included), and whether the
// up-and-down sweep from there crosses his head and his chest. Used by the cue-length
// bench and the reach tests; it changes nothing in the scene.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace qd {
class PlayerCtrl;
class SectionData;
}  // namespace qd

namespace qd::app {

struct EnemyReach {
  std::string enemy;        // the enemy's object name
  float yawFrom = 0;        // degrees of the weapon's yaw over which some ray of the two
  float yawTo = 0;          // sweeps is on him (0 and 0: none)
  float litDeg = 0;         // degrees of the sideways sweep (at rest pitch) with the ray on him
  float litSec = 0;         // real seconds of one pass of it with the ray on him
  float restPitch = 0;      // degrees: the weapon's pitch at rest, where both sweeps start
  bool inArc = false;       // yawFrom to yawTo lies inside the sideways sweep, `marginDeg` from its ends
  bool head = false;        // the up-and-down sweep from his middle crosses his head
  bool chest = false;       // ... and his chest
  [[nodiscard]] bool Reached() const { return inArc && head && chest; }
};

// The standing enemies (tagged "Enemy", not down) under `section`. The weapon must be at
// rest: its pitch now is the one both sweeps start from.
[[nodiscard]] std::vector<EnemyReach> SurveyStop(const PlayerCtrl& player, const SectionData& section, float marginDeg);

// The weapon stands at its rest yaw in a section with enemies, and no aim runs.
[[nodiscard]] bool AtRestAtAStop(const PlayerCtrl& player);

// Finds the moments to read each stop of a play once: the runner stands in a section it has
// not been read in, the weapon rests and the body's pose has settled (the run's lean gone).
// Call before every frame; while holding() the caller keeps the player's input back (a
// press would start the aim before the stop is read).
class StopWatcher {
 public:
  // The section to read now, or null.
  [[nodiscard]] const SectionData* Next(const PlayerCtrl& player);
  [[nodiscard]] bool holding() const { return holding_; }

 private:
  const SectionData* read_ = nullptr;
  bool holding_ = false;
  int stillFrames_ = 0;
  int waitedFrames_ = 0;
  Quat lastPose_{1, 0, 0, 0};
};

}  // namespace qd::app
