/*
 * Holds the bot's decided presses and releases in a ring of timed events. Press and Release go
 * through Schedule, which gives each event a due time on the world's unscaled clock. Deliver,
 * called before each frame, passes on the oldest one once it is due.
 */
#include "app/bot_hand.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd::app {

BotHand::BotHand(World& world, double reactionMs, double jitterMs, uint64_t seed)
    : world_(world), reactionSec_(std::max(reactionMs, 0.0) / 1000), jitterSec_(std::max(jitterMs, 0.0) / 1000), rng_(seed) {}

double BotHand::Now() const { return world_.time().unscaledTime; }

void BotHand::Press(Vec2 at) {
  if (immediate()) {
    world_.input().PointerDown(at);
    return;
  }
  Schedule(true, at);
}

void BotHand::Release(Vec2 at) {
  if (immediate()) {
    world_.input().PointerUp(at);
    return;
  }
  Schedule(false, at);
}

void BotHand::Schedule(bool down, Vec2 at) {
  double error = 0;
  // normal_distribution needs a spread above zero, so zero jitter skips the draw.
  if (jitterSec_ > 0) {
    error = std::clamp(std::normal_distribution<double>(0, jitterSec_)(rng_), -3 * jitterSec_, 3 * jitterSec_);
  }
  const double now = Now();
  // Never before the decision, never before the event decided ahead of it.
  const double due = std::max({now + reactionSec_ + error, now, lastDueSec_});
  if (count_ == kCapacity) {
    Log::Warning("autoplay: the bot's hand has more than 8 presses on their way; one is dropped");
    return;
  }
  pending_[static_cast<size_t>((first_ + count_) % kCapacity)] = Pending{down, at, due};
  ++count_;
  lastDueSec_ = due;
}

bool BotHand::Deliver() {
  if (count_ == 0) return false;
  const Pending& next = pending_[static_cast<size_t>(first_)];
  if (next.dueSec > Now()) return true;
  if (next.down) {
    world_.input().PointerDown(next.at);
  } else {
    world_.input().PointerUp(next.at);
  }
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

}  // namespace qd::app
