#pragma once
// The screen player's finger: a tap it decides on lands `reactionMs` later, give or take a
// normal spread of `jitterMs` (cut at three times that), and lifts a short moment after.
// Times are real seconds of play (the game's unscaled clock), so a run is the same however
// fast the machine draws it. Taps keep their order.
#include <cstdint>
#include <deque>
#include <random>

#include "engine/math/math.h"

namespace qd::app {

class SightHand {
 public:
  static constexpr double kHoldSec = 0.08;  // how long the finger stays down

  SightHand(double reactionMs, double jitterMs, uint64_t seed);

  void Tap(Vec2 at, double nowSec);
  // The next press or lift that is due by `nowSec`; false when none is.
  bool Next(double nowSec, bool& down, Vec2& at);

  [[nodiscard]] bool free() const { return pending_.empty(); }
  // When the last press landed (-1: none yet).
  [[nodiscard]] double lastLandedSec() const { return lastLandedSec_; }

 private:
  struct Event {
    bool down = false;
    Vec2 at{0, 0};
    double dueSec = 0;
  };
  double reactionSec_, jitterSec_;
  std::mt19937_64 rng_;
  std::deque<Event> pending_;
  double lastDueSec_ = -1;
  double lastLandedSec_ = -1;
};

}  // namespace qd::app
