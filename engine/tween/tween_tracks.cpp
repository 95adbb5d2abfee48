// What each kind of tween reads at its start and writes at every step.
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_internal.h"

namespace qd::detail {
namespace {

// Joins several lambdas into one visitor for std::visit: their call operators become overloads of
// one object, so the type held by the track picks the lambda. A track type that no lambda accepts
// does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Exact at both ends: Mix(a, b, 0) == a and Mix(a, b, 1) == b.
Vec3 Mix(Vec3 a, Vec3 b, float e) { return a * (1 - e) + b * e; }
// Nothing is clamped, so an overshooting ease goes past the end: a channel going from 0.5 to 1
// reads 1.1 at e = 1.2.
Color Mix(Color a, Color b, float e) { return a * (1 - e) + b * e; }
Quat Mix(Quat a, Quat b, float e) {
  // The ends are handed back as they are, without the rounding a slerp could add.
  if (e == 0) return a;
  if (e == 1) return b;
  return SlerpUnclamped(a, b, e);  // shortest path; overshooting eases go past the end
}

// ---- punch -------------------------------------------------------------------------------------

// Share of the punch at eased progress e: `vibrato` sine swings, the backward half of
// each scaled by the elasticity, under an envelope falling linearly to 0.
float PunchWave(float e, int vibrato, float elasticity) {
  if (e <= 0 || e >= 1) return 0;
  // With one swing, e = 0.25 is the forward peak, 1 * 0.75 = 0.75 of the punch; e = 0.75 is the
  // backward peak, which an elasticity of 0.5 makes -0.5 * 0.25 = -0.125.
  float swing = std::sin(2 * kPi * static_cast<float>(vibrato) * e);
  if (swing < 0) swing *= elasticity;
  return (1 - e) * swing;
}

// ---- shake -------------------------------------------------------------------------------------

Vec3 RandomDirection() {
  // A uniform height with a uniform angle around the axis spreads directions evenly over the unit
  // sphere. The max keeps a rounding error from giving sqrt a negative number.
  float z = Random::Range(-1.0f, 1.0f);
  float around = Random::Range(0.0f, 2 * kPi);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(around), r * std::sin(around), z};
}

// The next shake point j (1..vibrato): turned away from the last one by 180 degrees give
// or take the randomness, with the strength shrinking over the points when fading out.
Vec3 NextShakePoint(ShakeTrack& s, int j) {
  Vec3 direction;
  // StartTrack zeroes lastDirection and later values have length 1, so 0.5 separates the first
  // point, which may go anywhere, from those that must turn away from the one before.
  if (glm::dot(s.lastDirection, s.lastDirection) < 0.5f) {
    direction = RandomDirection();
  } else {
    // The axis stands at right angles to the last direction, so turning the opposite direction
    // about it moves it by the whole random angle.
    Vec3 axis = glm::cross(s.lastDirection, RandomDirection());
    // A random direction parallel to the last one leaves no axis. Up replaces it, or right when
    // the last direction is itself close to vertical.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(s.lastDirection, std::fabs(s.lastDirection.y) < 0.9f ? vec3::up : vec3::right);
    direction = AngleAxis(Random::Range(-s.randomnessDeg, s.randomnessDeg), axis) * -s.lastDirection;
  }
  s.lastDirection = direction;
  float strength = s.strengthDeg;
  // With 10 points, point 1 has the full strength (10/10) and point 10 a tenth of it: 90 degrees
  // shrink to 9.
  if (s.fadeOut) strength *= static_cast<float>(s.vibrato + 1 - j) / static_cast<float>(s.vibrato);
  return direction * strength;
}

// Rotation vector (degrees) of the shake at eased progress e. The run is split into
// vibrato + 1 segments between the points start, 1..vibrato, start.
Vec3 ShakeOffset(ShakeTrack& s, float e) {
  // An ease that overshoots either end also lands here and rests at the start rotation.
  if (e <= 0 || e >= 1) return vec3::zero;
  const int segments = s.vibrato + 1;
  // With vibrato 10 there are 11 segments: e = 0.5 gives x = 5.5, halfway through segment 5.
  const float x = e * static_cast<float>(segments);
  // For e just below 1 the product can round up to `segments`; the min keeps it in the last
  // segment.
  const int seg = std::min(static_cast<int>(x), segments - 1);
  // Points are drawn when the segment changes and kept while it lasts, so the steps inside one
  // segment follow one straight line.
  if (seg != s.segment) {
    auto point = [&s, segments](int j) { return j <= 0 || j >= segments ? vec3::zero : NextShakePoint(s, j); };
    if (seg == s.segment + 1) {
      // The old end becomes the new start, which keeps the motion continuous. The first step after
      // StartTrack also comes this way, from segment -1 to 0, and so starts at zero.
      s.from = s.to;
      s.to = point(seg + 1);
    } else if (seg == s.segment - 1) {  // played backwards (yoyo)
      // The shared point is kept, but the one before it is drawn anew: the way back does not
      // retrace the points of the way out.
      s.to = s.from;
      s.from = point(seg);
    } else {
      // A long step or a restarted loop skipped segments, so both points are new. `from` is drawn
      // first because `to` turns away from the direction it leaves behind.
      s.from = point(seg);
      s.to = point(seg + 1);
    }
    s.segment = seg;
  }
  return LerpUnclamped(s.from, s.to, x - static_cast<float>(seg));
}

// The offset's direction is the turning axis and its length the angle: (0, 30, 0) turns 30 degrees
// around y, applied in the start rotation's own frame. An offset near zero has no usable axis and
// gives the start rotation itself.
Quat ShakeRotationAt(ShakeTrack& s, float e) {
  Vec3 offset = ShakeOffset(s, e);
  float angle = glm::length(offset);
  return angle > 1e-6f ? s.start * AngleAxis(angle, offset) : s.start;
}

}  // namespace

// Reads the start values that ApplyTrack later mixes from, so it has to run before the first
// ApplyTrack. Returns false when the transform to be moved is gone.
bool StartTrack(Track& track) {
  return std::visit(Overloaded{
                        [](std::monostate&) { return true; },
                        [](FloatTrack& t) {
                          // Without a getter, `from` keeps the value it already holds.
                          if (t.get) t.from = t.get();
                          return true;
                        },
                        [](Vec3Track& t) {
                          if (t.get) t.from = t.get();
                          return true;
                        },
                        [](ColorTrack& t) {
                          if (t.get) t.from = t.get();
                          return true;
                        },
                        [](RotationTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          if (t.goal == RotationGoal::Local) {
                            t.from = tr->localRotation();
                            return true;
                          }
                          t.from = tr->rotation();
                          if (t.goal == RotationGoal::LookAtPoint) {
                            Vec3 toPoint = t.point - tr->position();
                            // A point at the transform's own position gives no direction to face.
                            // The goal is then the current rotation, which is why `from` is read
                            // first.
                            t.to = glm::dot(toPoint, toPoint) > 1e-12f ? LookRotation(toPoint, t.up) : t.from;
                          }
                          return true;
                        },
                        [](PunchTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          t.start = tr->localScale();
                          return true;
                        },
                        [](ShakeTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          t.start = tr->localRotation();
                          // Forgets the points of an earlier run: segment -1 makes segment 0 a
                          // step forward, and the zero lastDirection leaves the first point free.
                          t.segment = -1;
                          t.from = t.to = t.lastDirection = vec3::zero;
                          return true;
                        },
                        [](SequenceTrack&) { return true; },
                    },
                    track);
}

// Writes the value at eased progress e, worked out from the stored start and not from the current
// value, so repeated steps do not add up. Returns false when the transform is gone; empty and
// sequence tracks write nothing here and return true.
bool ApplyTrack(Track& track, float e) {
  return std::visit(Overloaded{
                        [](std::monostate&) { return true; },
                        [e](FloatTrack& t) {
                          ApplyFloat(t, e);
                          return true;
                        },
                        [e](Vec3Track& t) {
                          if (t.set) t.set(Mix(t.from, t.to, e));
                          return true;
                        },
                        [e](ColorTrack& t) {
                          if (t.set) t.set(Mix(t.from, t.to, e));
                          return true;
                        },
                        [e](RotationTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          if (t.goal == RotationGoal::Local) {
                            tr->SetLocalRotation(Mix(t.from, t.to, e));
                          } else {
                            // Rotate and LookAt both end here: StartTrack has already turned the
                            // point to look at into a world rotation in `to`.
                            tr->SetRotation(Mix(t.from, t.to, e));
                          }
                          return true;
                        },
                        [e](PunchTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          tr->SetLocalScale(e >= 1 ? t.start : t.start + t.punch * PunchWave(e, t.vibrato, t.elasticity));
                          return true;
                        },
                        [e](ShakeTrack& t) {
                          Transform* tr = t.transform.Get();
                          if (tr == nullptr) return false;
                          tr->SetLocalRotation(ShakeRotationAt(t, e));
                          return true;
                        },
                        [](SequenceTrack&) { return true; },
                    },
                    track);
}

// Tests the target without writing to it. The lambdas for the three kinds that hold a transform
// win over the generic one, which reports the other kinds as alive.
bool TrackAlive(const Track& track) {
  return std::visit(Overloaded{
                        [](const RotationTrack& t) { return static_cast<bool>(t.transform); },
                        [](const PunchTrack& t) { return static_cast<bool>(t.transform); },
                        [](const ShakeTrack& t) { return static_cast<bool>(t.transform); },
                        [](const auto&) { return true; },
                    },
                    track);
}

}  // namespace qd::detail
