#pragma once
// The bot's hand, as slow as a person's: a press or release the bot decides on reaches
// the game `reactionMs` of real time later, give or take a random timing error (a normal
// spread of `jitterMs`, cut at three times that), so the bot acts on the scene as it was
// when it decided. Events keep their order and reach the game at least one frame apart.
// With neither a reaction time nor jitter, every event goes straight to the input.
#include <array>
#include <cstdint>
#include <random>

#include "engine/math/math.h"

namespace qd {
class World;
}

namespace qd::app {

class BotHand {
 public:
  BotHand(World& world, double reactionMs, double jitterMs, uint64_t seed);

  void Press(Vec2 at);
  void Release(Vec2 at);
  // Before every frame: hands the events that are due to the input, at most one per frame.
  // True while an event decided earlier has not reached the game, or reached it in this
  // frame: the game has not shown its effect yet.
  bool Deliver();

  [[nodiscard]] bool immediate() const { return reactionSec_ <= 0 && jitterSec_ <= 0; }

 private:
  struct Pending {
    bool down = false;
    Vec2 at{0, 0};
    double dueSec = 0;  // real seconds of the world
  };
  void Schedule(bool down, Vec2 at);
  [[nodiscard]] double Now() const;

  World& world_;
  double reactionSec_;
  double jitterSec_;
  std::mt19937_64 rng_;
  static constexpr int kCapacity = 8;  // the bot decides at most a press and its release at a time
  std::array<Pending, kCapacity> pending_{};
  int first_ = 0, count_ = 0;
  double lastDueSec_ = 0;
};

}  // namespace qd::app
