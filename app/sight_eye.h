#pragma once
// The screen player's mind: it sees one frame at a time (SightView, read from the pixels
// alone) and decides when to tap, as a person who knows how the game is played would.
//
//   - The view stands still (the runner stopped): tap, and the aim starts.
//   - The laser sweeps from side to side: watch one pass, note when the laser's end was on
//     an enemy and when the sweep turned back; the sweep is even, so the laser comes back
//     onto him at the mirror time. Tap so that the finger lands then (the eye knows its own
//     reaction time, as a person knows the rhythm of their hand).
//   - A crosshair shows on the enemy: tap again, the finger lifts, the gun fires. No
//     crosshair: the up-and-down sweep may still bring a part under the laser; when a whole
//     sweep brought none, tap and lift anyway (a miss; the enemies shoot, the level starts
//     again).
//   - An advertisement: tap its X.
//   - The privacy question: tap Accept.
//
// It is given nothing but views and the time of each (real seconds of play). What it
// decides goes to a hand that lands the tap later (SightHand).
#include <vector>

#include "app/sight_view.h"
#include "engine/math/math.h"

namespace qd::app {

struct SightTap {
  bool tap = false;
  Vec2 at{0, 0};  // frame pixels from the top-left
};

class SightEye {
 public:
  enum class Phase {
    Watching,   // waiting for the view to stand still with nothing of the aim on it
    Starting,   // first tap on its way; waiting for the laser
    Sweeping,   // side to side: timing the second tap
    Marking,    // up and down: waiting for a crosshair
    Firing,     // last tap on its way; its lift fires
    Shooting,   // the shots play; waiting for the aim to end
    Advert,     // the X was tapped; waiting for the advertisement to go
  };

  // `reactionSec`: how long the eye's taps take to land, on average.
  explicit SightEye(double reactionSec);

  // One frame, seen at `nowSec`. `handFree`: no tap decided earlier is still on its way
  // (nothing new is decided before it lands). `lastLandedSec`: when the last tap landed.
  [[nodiscard]] SightTap See(const SightView& view, double nowSec, bool handFree, double lastLandedSec);

  [[nodiscard]] Phase phase() const { return phase_; }
  [[nodiscard]] int cycles() const { return cycles_; }
  [[nodiscard]] int firedUnmarked() const { return firedUnmarked_; }
  [[nodiscard]] int advertsClosed() const { return advertsClosed_; }
  [[nodiscard]] int consentsAnswered() const { return consentsAnswered_; }
  // Turns of the side-to-side sweep and lit spans seen in the current cycle.
  [[nodiscard]] int turnsSeen() const { return static_cast<int>(turns_.size()); }
  [[nodiscard]] int litSpansSeen() const { return static_cast<int>(lit_.size()); }
  // The share of the picture that changed over the last few frames.
  [[nodiscard]] float motion() const { return motion_; }
  // Why the last tap was made, for the screenshots of its decisions.
  [[nodiscard]] const char* lastReason() const { return reason_; }

 private:
  struct LitSpan {
    double from = 0, to = 0;  // seconds
  };
  SightTap Tap(Vec2 at, const char* why);
  [[nodiscard]] static Vec2 Centre(const SightView& view);
  void TrackStillness(const SightView& view, double now);
  // Side to side: turning points and lit spans, from the laser's end.
  void TrackSweep(const SightView& view, double now);
  // When the laser will next be on an enemy, seen from `earliest` on; < 0 when unknown.
  // `width` gets how long that enemy stays lit.
  [[nodiscard]] double NextLit(double earliest, double& width) const;
  void StartSweep(double now);
  void EnterMarking();
  // The up-and-down sweep as the laser's end shows it: true once it has gone up the screen
  // and come back to where it began (a whole sweep, there and back, brought no mark).
  [[nodiscard]] bool TrackRise(const SightView& view);
  // How long after the second tap a whole up-and-down sweep is surely over.
  [[nodiscard]] double MarkingWait() const;
  // The half period of the side-to-side sweep as seen so far; < 0 before its first turn.
  [[nodiscard]] double HalfPeriod() const;

  double reactionSec_;
  Phase phase_ = Phase::Watching;
  const char* reason_ = "";

  // Stillness: the views of the last few frames and when the view last moved.
  std::vector<SightView> recent_;
  double movedAt_ = 0;
  float motion_ = 0;
  double nextTryAt_ = 0;

  // The side-to-side sweep.
  double sweepStart_ = 0;
  std::vector<double> turns_;  // times the sweep turned back
  std::vector<LitSpan> lit_;
  bool litNow_ = false;
  double litFrom_ = 0;
  int litFrames_ = 0;
  double knownHalf_ = -1;      // the sideways half sweep, once timed (it is the same at every stop)
  float riseFrom_ = -1;        // the laser end's height when the up-and-down sweep began
  bool risen_ = false;
  int heading_ = 0;            // +1 clockwise on the screen, -1 back, 0 not known yet
  bool started_ = false;
  float extreme_ = 0;          // the laser's farthest angle on the way out (degrees)
  double extremeFrom_ = 0, extremeTo_ = 0;
  double retreatSince_ = -1;
  double lastSeenAt_ = 0;
  double planned_ = -1;        // when the second tap is meant to land


  double reticleSince_ = -1;    // the reticle shown without a break since (while the shots play)
  double lastAimAt_ = 0;        // when the reticle or a crosshair was last on the screen

  int cycles_ = 0;
  int firedUnmarked_ = 0;
  int advertsClosed_ = 0;
  int consentsAnswered_ = 0;
  bool consentSeen_ = false;  // the privacy question was up in the frame before
};

}  // namespace qd::app
