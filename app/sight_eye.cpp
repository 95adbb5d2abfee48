#include "app/sight_eye.h"

#include <algorithm>
#include <cmath>

namespace qd::app {

namespace {

constexpr int kMotionSpan = 6;           // frames between the views compared for motion
constexpr float kMovingAbove = 0.04f;    // share of the coarse picture changed over that span
constexpr double kStillSec = 0.35;       // the view still this long: the runner stands
constexpr double kAimShowsSec = 0.6;     // after a first tap lands, the laser shows by then
constexpr double kRetrySec = 1.0;        // an ignored tap is tried again after this
constexpr double kLostSec = 0.6;         // the reticle gone this long: the aim is over
constexpr double kAimGoneSec = 2.5;      // after a tap, nothing of the aim this long: it is over
constexpr double kNewAimSec = 1.0;       // the reticle back this long after the shots: a new aim
constexpr double kAfterShotsSec = 0.4;   // a breath after the shots before the next aim
constexpr double kRampSec = 0.3;         // the slow motion settles in this long after the tap
constexpr float kTurnDeg = 1.5f;         // the laser backs off this far: the sweep turned
constexpr float kAtExtremeDeg = 0.4f;    // this close to its farthest: still at the turn
constexpr double kRetreatSec = 0.2;      // ... and stays backed off this long
constexpr double kShortestLitSec = 0.05;
constexpr int kFirstSightFrames = 2;     // cyan in this many frames: seen (not a flicker)
constexpr double kFreshLitSec = 0.1;     // ... and it turned cyan no longer ago than this
constexpr float kRiseShare = 0.04f;      // the laser's end rose this share of the frame: the up-and-down sweep is on
constexpr float kBackShare = 0.015f;     // ... and came back this close to where it began
constexpr double kUnknownMarkingSec = 25;  // the up-and-down sweep not timed yet: the longest wait
constexpr double kGiveUpSweepSec = 40;   // no enemy lit up in this long: tap anyway
constexpr double kGiveUpSweeps = 5;      // ... or in this many half sweeps
// Where the laser leaves the gun, as a share of the frame: the runner always stands at the
// same place on the screen, and every point of the laser lies on a line through here.
constexpr float kMuzzleX = 0.57f, kMuzzleY = 0.59f;

}  // namespace

SightEye::SightEye(double reactionSec) : reactionSec_(std::max(reactionSec, 0.0)) {
  recent_.reserve(kMotionSpan + 1);
}

SightTap SightEye::Tap(Vec2 at, const char* why) {
  reason_ = why;
  return SightTap{true, at};
}

Vec2 SightEye::Centre(const SightView& view) {
  return Vec2{0.5f * static_cast<float>(view.width), 0.55f * static_cast<float>(view.height)};
}

void SightEye::TrackStillness(const SightView& view, double now) {
  if (static_cast<int>(recent_.size()) > kMotionSpan) {
    recent_.erase(recent_.begin());
  }
  if (static_cast<int>(recent_.size()) == kMotionSpan) {
    motion_ = SightReader::Motion(view, recent_.front());
    if (motion_ > kMovingAbove) movedAt_ = now;
  }
  if (recent_.empty()) movedAt_ = now;
  recent_.push_back(view);
}

void SightEye::TrackSweep(const SightView& view, double now) {
  lastSeenAt_ = now;
  // Lit spans: while the laser's end is on an enemy.
  if (view.onEnemy && !litNow_) {
    litNow_ = true;
    litFrom_ = now;
    litFrames_ = 0;
  } else if (!view.onEnemy && litNow_) {
    litNow_ = false;
    if (now - litFrom_ >= kShortestLitSec && litFrom_ >= sweepStart_ + kRampSec) lit_.push_back(LitSpan{litFrom_, now});
  }
  if (litNow_) ++litFrames_;
  // The laser's angle about the muzzle: the same for every point along the ray, near or far.
  const float mx = kMuzzleX * static_cast<float>(view.width), my = kMuzzleY * static_cast<float>(view.height);
  const float angle = glm::degrees(std::atan2(view.reticleAt.x - mx, my - view.reticleAt.y));
  if (!started_) {
    started_ = true;
    extreme_ = angle;
    extremeFrom_ = extremeTo_ = now;
    return;
  }
  if (heading_ == 0) {
    if (std::abs(angle - extreme_) > kTurnDeg) {
      heading_ = angle > extreme_ ? 1 : -1;
      extreme_ = angle;
      extremeFrom_ = extremeTo_ = now;
    }
    return;
  }
  // Held at the screen's edge (its end off the screen), the reticle no longer shows where
  // the laser points: the sweep is at its far end, or near it, all the while.
  const float edge = 0.09f * static_cast<float>(view.width);
  const bool atEdge = view.reticleAt.x < edge || view.reticleAt.x > static_cast<float>(view.width) - edge ||
                      view.reticleAt.y < edge || view.reticleAt.y > static_cast<float>(view.height) - edge;
  const float ahead = (angle - extreme_) * static_cast<float>(heading_);
  if (atEdge) {
    extremeTo_ = now;
    retreatSince_ = -1;
  } else if (ahead > kAtExtremeDeg) {
    extreme_ = angle;
    extremeFrom_ = extremeTo_ = now;
    retreatSince_ = -1;
  } else if (ahead >= -kAtExtremeDeg) {
    extremeTo_ = now;  // lingering at the turn (or held at the screen's edge)
    retreatSince_ = -1;
  } else if (ahead < -kTurnDeg) {
    if (retreatSince_ < 0) retreatSince_ = now;
    if (now - retreatSince_ >= kRetreatSec) {
      turns_.push_back(0.5 * (extremeFrom_ + extremeTo_));
      heading_ = -heading_;
      extreme_ = angle;
      extremeFrom_ = extremeTo_ = now;
      retreatSince_ = -1;
    }
  }
}

double SightEye::HalfPeriod() const {
  if (turns_.size() >= 2) return turns_.back() - turns_[turns_.size() - 2];
  if (turns_.size() == 1) return turns_.back() - sweepStart_;
  return -1;
}

namespace {

// Of the enemies' next times: the widest (the surest mark), unless one nearly as wide comes
// sooner.
struct Pick {
  double at = -1, width = 0;
  void Offer(double t, double w) {
    if (at < 0 || w > width * 1.5 || (w >= width / 1.5 && t < at)) {
      at = t;
      width = w;
    }
  }
};

}  // namespace

double SightEye::NextLit(double earliest, double& width) const {
  const double half = HalfPeriod();
  if (half < 0.3 || lit_.empty()) return -1;
  const double turn = turns_.back();
  // The sweep is even: the laser is at the same place at turn ± s + whole periods.
  Pick pick;
  for (const LitSpan& span : lit_) {
    const double mid = 0.5 * (span.from + span.to);
    double p = std::fmod(mid - turn, 2 * half);
    if (p < 0) p += 2 * half;
    const double s = std::min(p, 2 * half - p);
    double next = -1;
    for (int k = 0; k < 4; ++k) {
      for (const double sign : {-1.0, 1.0}) {
        const double t = turn + 2 * half * k + sign * s;
        if (t >= earliest && (next < 0 || t < next)) next = t;
      }
    }
    if (next >= 0) pick.Offer(next, span.to - span.from);
  }
  width = pick.width;
  return pick.at;
}

void SightEye::EnterMarking() {
  if (const double half = HalfPeriod(); half > 0.3 && turns_.size() >= 2) knownHalf_ = half;
  riseFrom_ = -1;
  risen_ = false;
  phase_ = Phase::Marking;
}

bool SightEye::TrackRise(const SightView& view) {
  if (!view.reticle) return false;
  const float y = view.reticleAt.y, h = static_cast<float>(view.height);
  if (riseFrom_ < 0) {
    riseFrom_ = y;
    return false;
  }
  // Up the screen is a smaller y: the laser's end goes farther off as the gun lifts.
  if (riseFrom_ - y > kRiseShare * h) risen_ = true;
  return risen_ && std::abs(y - riseFrom_) <= kBackShare * h;
}

double SightEye::MarkingWait() const {
  // A whole up-and-down sweep, there and back (each way half again as slow as the sideways
  // one, after a short pause).
  return knownHalf_ > 0 ? 2 * 1.5 * knownHalf_ + 1.5 : kUnknownMarkingSec;
}

void SightEye::StartSweep(double now) {
  ++cycles_;
  sweepStart_ = now;
  turns_.clear();
  lit_.clear();
  litNow_ = false;
  heading_ = 0;
  started_ = false;
  planned_ = -1;
  phase_ = Phase::Sweeping;
}

SightTap SightEye::See(const SightView& view, double now, bool handFree, double lastLandedSec) {
  TrackStillness(view, now);
  if (view.reticle || view.crosshairs > 0) lastAimAt_ = now;
  if (view.advert && phase_ != Phase::Advert) {
    if (!handFree) return {};
    phase_ = Phase::Advert;
    return Tap(view.advertCloseAt, "an advertisement: close it with its X");
  }
  if (view.consent) {
    // The privacy question: accept, as most people do, and look again if it stays.
    if (!handFree || now - lastLandedSec < kRetrySec) return {};
    if (!consentSeen_) ++consentsAnswered_;
    consentSeen_ = true;
    phase_ = Phase::Watching;
    nextTryAt_ = now + kRetrySec;
    return Tap(view.consentAcceptAt, "the privacy question: accept");
  }
  consentSeen_ = false;
  switch (phase_) {
    case Phase::Advert:
      if (!view.advert) {
        ++advertsClosed_;
        phase_ = Phase::Watching;
        nextTryAt_ = now + kRetrySec;
      } else if (handFree && now - lastLandedSec > kRetrySec) {
        return Tap(view.advertCloseAt, "the advertisement is still up: its X again");
      }
      return {};
    case Phase::Watching:
      if (view.reticle && now >= nextTryAt_) {
        // The aim is on already (a tap of before): time the sweep from here.
        StartSweep(now);
        return {};
      }
      if (!handFree || view.crosshairs > 0 || now < nextTryAt_ || now - movedAt_ < kStillSec) return {};
      phase_ = Phase::Starting;
      return Tap(Centre(view), "the view stands still: start the aim");
    case Phase::Starting:
      if (view.reticle) {
        StartSweep(now);
        TrackSweep(view, now);
      } else if (handFree && now - lastLandedSec > kAimShowsSec) {
        phase_ = Phase::Watching;
        nextTryAt_ = now + kRetrySec;
      }
      return {};
    case Phase::Sweeping: {
      if (!view.reticle) {
        if (now - lastSeenAt_ > kLostSec) phase_ = Phase::Watching;
        return {};
      }
      TrackSweep(view, now);
      if (!handFree) return {};
      // First sight: the laser has just turned cyan on an enemy. The cue lasts longer than
      // a reaction, so a tap now lands while the laser is still on him.
      if (litNow_ && litFrames_ >= kFirstSightFrames && litFrom_ > sweepStart_ && now - litFrom_ <= kFreshLitSec) {
        planned_ = now + reactionSec_;
        EnterMarking();
        return Tap(Centre(view), "the laser turned cyan on an enemy: stop the sweep");
      }
      // A cue seen too late (already on when the sweep showed, or gone before the hand was
      // free): the sweep is even, so time the tap for the laser's way back onto him.
      constexpr double kHalfFrame = 0.5 / 60;
      double width = 0;
      const double seen = NextLit(now + reactionSec_ - kHalfFrame, width);
      if (seen >= 0 && seen - reactionSec_ <= now + kHalfFrame) {
        planned_ = seen;
        EnterMarking();
        return Tap(Centre(view), "the laser comes back onto an enemy: stop the sweep there");
      }
      // Two turns seen: the sweep's period is sure.
      const double half = turns_.size() >= 2 ? HalfPeriod() : -1;
      if (now - sweepStart_ > (half > 0 ? std::max(kGiveUpSweeps * half, kGiveUpSweepSec / 2) : kGiveUpSweepSec)) {
        planned_ = -1;
        EnterMarking();
        return Tap(Centre(view), "no enemy lit up for long: stop the sweep anyway");
      }
      return {};
    }
    case Phase::Marking: {
      if (!handFree) return {};
      if (view.crosshairs > 0) {
        phase_ = Phase::Firing;
        return Tap(Centre(view), "a crosshair is on him: fire");
      }
      // The reticle may go out of sight (behind the heads-up display) while the sweep goes
      // on: the aim stays until this cycle's last tap.
      if (view.reticle) lastSeenAt_ = now;
      // Nothing of the aim for long, the tap long landed: it went nowhere (the level was
      // won meanwhile), or the aim is over. Look again.
      if (now - lastAimAt_ > kAimGoneSec && now - lastLandedSec > kAimGoneSec) {
        phase_ = Phase::Watching;
        return {};
      }
      if (TrackRise(view) || now - lastLandedSec > MarkingWait()) {
        ++firedUnmarked_;
        phase_ = Phase::Firing;
        return Tap(Centre(view), "no part came under the laser: fire anyway");
      }
      return {};
    }
    case Phase::Firing:
      if (handFree) {
        phase_ = Phase::Shooting;
        reticleSince_ = -1;
      }
      return {};
    case Phase::Shooting:
      // The reticle back for a while: a new aim is on (a tap that landed as the shots
      // ended started it); time its sweep.
      if (!view.reticle) {
        reticleSince_ = -1;
      } else if (reticleSince_ < 0) {
        reticleSince_ = now;
      } else if (now - reticleSince_ > kNewAimSec) {
        StartSweep(now);
        return {};
      }
      if (now - lastAimAt_ > kLostSec) {
        phase_ = Phase::Watching;
        nextTryAt_ = now + kAfterShotsSec;
      }
      return {};
  }
  return {};
}

}  // namespace qd::app
