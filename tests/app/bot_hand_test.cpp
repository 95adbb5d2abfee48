// The bot's hand: presses and releases reach the input after the reaction time, give or
// take the jitter, in the order decided and a frame apart; with no delay at once.
#include "app/bot_hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"

namespace qd::app {
namespace {

constexpr float kFrameSec = 1.0f / 60;

// Frames until the input shows a press, then until it shows the release, from the start.
struct Arrivals {
  int down = -1, up = -1;
};

Arrivals PlayFrames(BotHand& hand, World& world, int frames) {
  Arrivals a;
  for (int f = 0; f < frames; ++f) {
    (void)hand.Deliver();  // as the bot does before each frame's tick
    if (a.down < 0 && world.input().GetMouseButtonDown(0)) a.down = f;
    if (a.up < 0 && world.input().GetMouseButtonUp(0)) a.up = f;
    world.Tick(kFrameSec);
  }
  return a;
}

TEST(BotHand, WithoutDelayEventsGoStraightToTheInput) {
  World world;
  BotHand hand(world, 0, 0, 1);
  EXPECT_TRUE(hand.immediate());
  hand.Press({1, 2});
  EXPECT_TRUE(world.input().GetMouseButtonDown(0));
  EXPECT_FALSE(hand.Deliver());
}

TEST(BotHand, ReactionTimeDelaysEveryEventAndKeepsTheirOrderAFrameApart) {
  World world;
  BotHand hand(world, 200, 0, 1);
  hand.Press({1, 2});
  hand.Release({1, 2});  // decided in the same frame: it still comes after the press
  EXPECT_TRUE(hand.Deliver()) << "on its way";
  const Arrivals a = PlayFrames(hand, world, 40);
  EXPECT_GE(a.down, 11);  // 200 ms is 12 frames of 1/60 s
  EXPECT_LE(a.down, 13);
  EXPECT_EQ(a.up, a.down + 1);
  EXPECT_FALSE(hand.Deliver()) << "nothing left on its way";
}

TEST(BotHand, JitterSpreadsTheDelayAroundTheReactionTime) {
  std::vector<int> delays;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    World world;
    BotHand hand(world, 200, 40, seed);
    hand.Press({0, 0});
    delays.push_back(PlayFrames(hand, world, 40).down);
  }
  int earliest = 100, latest = 0;
  for (int d : delays) {
    earliest = std::min(earliest, d);
    latest = std::max(latest, d);
  }
  EXPECT_LT(earliest, 11) << "some presses come early";
  EXPECT_GT(latest, 13) << "some come late";
  EXPECT_GE(earliest, 4) << "never more than three spreads early (80 ms = 5 frames)";
  EXPECT_LE(latest, 20) << "never more than three spreads late (320 ms = 19 frames)";
}

}  // namespace
}  // namespace qd::app
