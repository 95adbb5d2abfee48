/*
 * Turns each decided tap into a press and a lift with due times, which the caller polls out one at
 * a time. A press never comes due before the lift ahead of it, so the queue stays sorted and
 * checking its front is enough.
 */
#include "app/sight_hand.h"

#include <algorithm>

namespace qd::app {

SightHand::SightHand(double reactionMs, double jitterMs, uint64_t seed)
    : reactionSec_(std::max(reactionMs, 0.0) / 1000), jitterSec_(std::max(jitterMs, 0.0) / 1000), rng_(seed) {}

void SightHand::Tap(Vec2 at, double nowSec) {
  double error = 0;
  if (jitterSec_ > 0) {
    error = std::clamp(std::normal_distribution<double>(0, jitterSec_)(rng_), -3 * jitterSec_, 3 * jitterSec_);
  }
  // Never before the decision, never before the lift of the tap before.
  const double down = std::max({nowSec + reactionSec_ + error, nowSec, lastDueSec_});
  pending_.push_back(Event{true, at, down});
  pending_.push_back(Event{false, at, down + kHoldSec});
  lastDueSec_ = down + kHoldSec;
}

bool SightHand::Next(double nowSec, bool& down, Vec2& at) {
  if (pending_.empty() || pending_.front().dueSec > nowSec) return false;
  const Event e = pending_.front();
  pending_.pop_front();
  down = e.down;
  at = e.at;
  // The time of the poll, which can be later than the due time.
  if (e.down) lastLandedSec_ = nowSec;
  return true;
}

}  // namespace qd::app
