#pragma once
// --timing: how long the start takes, from the program's start to the first frame in which
// the game takes an aim press (the game scene is up and the runner stands at its first
// stop), with the steps between: the first frame drawn and each scene that opened.
// "playable" is the moment that frame began: a press made up to then starts the aim.
//
//   quickdraw: timing: first frame 74.2 ms (frame 1, game time 0.00 s)
//   quickdraw: timing: scene 'SampleScene' running 1262.0 ms (frame 75, game time 1.22 s)
//   quickdraw: timing: playable 2530.3 ms (frame 151, game time 2.48 s), wall clock 1766650000123.456 ms
//
// Times count from main(); "wall clock" is the same moment in ms since 1970, so that a
// benchmark can count from the moment it started the program (`date +%s%N`).
#include <chrono>
#include <cstdio>
#include <string>

namespace qd {
class World;
}

namespace qd::app {

// The moment main() began; called first thing in main.
void NoteProgramStart();

class StartTiming {
 public:
  StartTiming(World& world, std::FILE* out) : world_(world), out_(out) {}

  // Before every frame's tick, when the frame's input is in.
  void BeforeFrame() { frameBegan_ = std::chrono::steady_clock::now(); }
  // After every frame. True from the frame on which the game took aim presses.
  bool AfterFrame();

 private:
  void Print(const std::string& what) const;

  World& world_;
  std::FILE* out_;
  int frame_ = 0;
  std::chrono::steady_clock::time_point frameBegan_;
  std::string scene_;
  bool playable_ = false;
};

}  // namespace qd::app
