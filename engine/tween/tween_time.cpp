// A tween's clock: delay, loops, completion. Tweens advance by frame deltas; the tweens
// inside a sequence are set to a time by their sequence (sequence_play.cpp).
#include <algorithm>

#include "engine/tween/ease_curve.h"
#include "engine/tween/tween_internal.h"

namespace qd::detail {

// Endless tweens (loops below 0) have no last loop. With loops = 3 this turns true once two loops
// are completed; loops = 0 behaves like 1.
bool TweenPool::IsLastLoop(const TweenRecord& r) { return r.loops >= 0 && r.completedLoops + 1 >= r.loops; }

// The loop whose end is the tween's final value. A yoyo with loops = 2 gives loop 1, which runs
// backwards, so it ends on the start value. An endless tween has no such loop and uses the current
// one.
int TweenPool::LastLoop(const TweenRecord& r) { return r.loops > 0 ? r.loops - 1 : r.completedLoops; }

bool TweenPool::Begin(TweenRecord& r) {
  // The targets are checked first, so a getter is not called for a tween whose explicit target is
  // gone.
  if (!TargetsAlive(r) || !StartTrack(r.track)) {
    MarkDead(r);
    return false;
  }
  r.started = true;
  return true;
}

bool TweenPool::ApplyAt(TweenRecord& r, int loop, float loopTimeSec) {
  if (ApplyTrack(r.track, EaseCurve(r.ease, LoopProgress(r, loop, loopTimeSec)))) return true;
  MarkDead(r);  // its transform is gone
  return false;
}

void TweenPool::Finish(TweenRecord& r) {
  // Dead before the callback runs: the handle already reads as inactive inside onComplete, and a
  // Kill from there does nothing. The slot is released later, by Step, so the callback is not
  // destroyed while it runs.
  MarkDead(r);
  if (r.onComplete) r.onComplete();
}

bool TweenPool::Advance(TweenRecord& r, float deltaSec) {
  if (!r.started) {
    if (r.delayLeftSec > 0) {
      r.delayLeftSec -= deltaSec;
      if (r.delayLeftSec > kTimeEpsilon) return true;
      // Time left over from the delay goes into the first loop: 0.1 s of delay and a delta of 0.25
      // s start the tween 0.15 s in.
      deltaSec = std::max(0.0f, -r.delayLeftSec);
      r.delayLeftSec = 0;
    }
    if (!Begin(r)) return false;
  } else if (r.target.index != 0 && !IsAlive(r.target)) {
    MarkDead(r);
    return false;
  }
  if (std::holds_alternative<SequenceTrack>(r.track)) return AdvanceSequence(r, deltaSec);

  r.loopTimeSec += deltaSec;
  // A long delta can pass several loops. With a 0.5 s duration, three loops and a delta of 1.2 s,
  // the time falls to 0.7 and then 0.2 in the third loop. Only that last position is written; the
  // ends of the loops passed are not.
  while (r.loopTimeSec + kTimeEpsilon >= r.durationSec) {
    if (IsLastLoop(r)) {
      if (!ApplyAt(r, LastLoop(r), r.durationSec)) return false;
      Finish(r);
      return false;
    }
    ++r.completedLoops;
    if (r.loops < 0 && r.completedLoops >= 2) r.completedLoops -= 2;  // endless: keep the parity only
    // Subtracting a zero duration would not move the time on, so an endless tween would spin here
    // forever. Instead it passes one loop per update and writes progress 1, or 0 in a yoyo's odd
    // loops.
    if (r.durationSec <= 0) {
      r.loopTimeSec = 0;
      break;
    }
    r.loopTimeSec -= r.durationSec;
  }
  return ApplyAt(r, r.completedLoops, r.loopTimeSec);
}

bool TweenPool::AdvanceSequence(TweenRecord& r, float deltaSec) {
  auto& track = std::get<SequenceTrack>(r.track);
  const float duration = r.durationSec;
  float remaining = deltaSec;
  for (;;) {
    const bool backward = r.loopType == LoopType::Yoyo && (r.completedLoops & 1) != 0;
    const float from = r.loopTimeSec;
    float to = from + remaining;
    const bool reachesEnd = to + kTimeEpsilon >= duration;
    if (reachesEnd) to = duration;
    // Each loop passed gets its own call, so a long delta still plays the steps of every loop up
    // to its end.
    PlaySequence(r, from, to, !track.loopBegun, backward);
    if (r.state != TweenState::Alive) return false;  // killed by one of its callbacks
    track.loopBegun = true;
    if (!reachesEnd) {
      r.loopTimeSec = to;
      return true;
    }
    if (IsLastLoop(r)) {
      Finish(r);
      return false;
    }
    // The overshoot carries into the next loop: from 1.5 s in a 2 s sequence, a delta of 1.2 s
    // leaves 0.7 s.
    remaining = std::max(0.0f, from + remaining - duration);
    ++r.completedLoops;
    if (r.loops < 0 && r.completedLoops >= 2) r.completedLoops -= 2;
    r.loopTimeSec = 0;
    track.loopBegun = false;
    for (SequenceStep& s : r.steps) s.childDone = false;
    // An empty endless sequence plays one loop per update; a loop that ended right on
    // this update's time starts in the next one.
    if (duration <= 0 || remaining <= 0) return true;
  }
}

void TweenPool::CompleteNow(TweenRecord& r) {
  // While busy is set, a Kill(complete) from a callback or setter is only noted as a request, so
  // this method is not entered twice. An unstarted tween begins here at once, skipping its delay.
  r.busy = true;
  if (!r.started && !Begin(r)) {
    r.busy = false;
    return;
  }
  bool alive = true;
  if (std::holds_alternative<SequenceTrack>(r.track)) {
    auto& track = std::get<SequenceTrack>(r.track);
    const bool backward = r.loopType == LoopType::Yoyo && (r.completedLoops & 1) != 0;
    // A sequence plays out the rest of its current loop and skips later loops, while a plain tween
    // jumps to the end of its last loop.
    PlaySequence(r, r.loopTimeSec, r.durationSec, !track.loopBegun, backward);
    alive = r.state == TweenState::Alive;
  } else {
    alive = ApplyAt(r, LastLoop(r), r.durationSec);
  }
  r.busy = false;
  if (alive) Finish(r);
}

}  // namespace qd::detail
