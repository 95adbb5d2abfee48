// Playing a window of a sequence's loop: callbacks whose time is crossed run, in the order
// they were added; the tweens placed in the window are set to their time in it.
#include <algorithm>

#include "engine/tween/tween_internal.h"

namespace qd::detail {

void TweenPool::GotoChild(TweenRecord& c, float localSec) {
  float t = localSec - c.delaySec;
  if (!c.started) {
    if (t + kTimeEpsilon < 0) return;  // still in its own delay
    if (!Begin(c)) return;
  } else if (c.target.index != 0 && !IsAlive(c.target)) {
    MarkDead(c);
    return;
  }
  t = std::max(0.0f, t);
  const int loops = std::max(1, c.loops);
  if (t + kTimeEpsilon >= c.durationSec * static_cast<float>(loops)) {
    (void)ApplyAt(c, loops - 1, c.durationSec);
    return;
  }
  int loop = c.durationSec > 0 ? static_cast<int>(t / c.durationSec) : 0;
  loop = std::min(loop, loops - 1);
  (void)ApplyAt(c, loop, t - static_cast<float>(loop) * c.durationSec);
}

// Steps cannot be added once a sequence has started, so the step list stays put while its
// callbacks run; a callback may kill the sequence, which ends the walk.
void TweenPool::PlaySequence(TweenRecord& seq, float fromSec, float toSec, bool loopStart, bool backward) {
  if (!backward) {
    for (SequenceStep& s : seq.steps) {
      const float at = s.atSec - kTimeEpsilon;
      if (at > toSec) break;  // in time order: nothing later is reached
      if (s.child == kNoTween) {
        if ((loopStart || at > fromSec) && s.callback) s.callback();
      } else if (!s.childDone) {
        TweenRecord& c = At(s.child);
        if (c.state == TweenState::Alive) {
          GotoChild(c, std::clamp(toSec - s.atSec, 0.0f, s.lengthSec));
          if (c.state == TweenState::Alive && toSec + kTimeEpsilon >= s.atSec + s.lengthSec) {
            s.childDone = true;
            if (c.onComplete) c.onComplete();
          }
        }
      }
      if (seq.state != TweenState::Alive) return;
    }
    return;
  }
  // A yoyo loop played backwards: the position runs from `high` down to `low`.
  const float high = seq.durationSec - fromSec;
  const float low = seq.durationSec - toSec;
  for (size_t i = seq.steps.size(); i-- > 0;) {
    SequenceStep& s = seq.steps[i];
    if (s.child == kNoTween) {
      const float at = s.atSec + kTimeEpsilon;
      if (at >= low && (loopStart || at < high) && s.callback) s.callback();
    } else if (!s.childDone && s.atSec + s.lengthSec + kTimeEpsilon >= low) {
      TweenRecord& c = At(s.child);
      if (c.state == TweenState::Alive) {
        GotoChild(c, std::clamp(low - s.atSec, 0.0f, s.lengthSec));
        if (low <= s.atSec + kTimeEpsilon) s.childDone = true;
      }
    }
    if (seq.state != TweenState::Alive) return;
  }
}

}  // namespace qd::detail
