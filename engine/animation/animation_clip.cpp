/*
 * Turns a clip description into an immutable clip and samples its keys. BuildClip first runs
 * ClipChecker, which yields the clip's length, or a negative value plus the place and reason of
 * the first problem. After a pass, BuildKeys copies each channel into time-sorted keys, with Euler
 * angles already converted to quaternions. The sampling methods of BoneTrack rely on that order:
 * FindSpan picks two neighbouring keys and a blend factor, and they interpolate.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace qd {
namespace {

// The pair of keys around `timeSec` and how far between them it lies (0..1).
template <class V>
struct KeySpan {
  // Both point into the key vector being sampled, so a span must not outlive that vector or a
  // change to it.
  const V* a;
  const V* b;
  float t;
};

// `keys` must be sorted by time and hold at least one key, since front() and back() are read
// first; callers skip empty channels.
template <class V>
KeySpan<V> FindSpan(const std::vector<Keyframe<V>>& keys, float timeSec) {
  if (timeSec <= keys.front().time) return {&keys.front().value, &keys.front().value, 0};
  if (timeSec >= keys.back().time) return {&keys.back().value, &keys.back().value, 0};
  // The two exits above leave only times strictly inside the keys, so `next` is neither begin()
  // nor end() and `next - 1` is valid. When two inner keys share a time, the later one in the
  // vector becomes `prev` at that time, which makes the value jump there.
  auto next = std::upper_bound(keys.begin(), keys.end(), timeSec,
                               [](float t, const Keyframe<V>& k) { return t < k.time; });
  auto prev = next - 1;
  float gap = next->time - prev->time;
  // Keys at 0 and 0.2 s sampled at 0.05 s give 0.05 / 0.2 = 0.25.
  float t = gap > 0 ? (timeSec - prev->time) / gap : 1.0f;
  return {&prev->value, &next->value, t};
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// std::to_string writes six decimals: "0.800000" becomes "0.8 s", and "2.000000" is cut to "2."
// and then to "2 s".
std::string Seconds(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + " s";
}

// Keeps a reference to the description, which must outlive the checker. Checking stops at the
// first problem, and error() is meaningful only after Check() has returned a negative value.
class ClipChecker {
 public:
  explicit ClipChecker(const AnimationClipDesc& desc) : desc_(desc) {}

  // The clip's length in seconds, or a negative value after an error.
  float Check() {
    if (desc_.name.empty()) return Fail("a clip needs a \"name\"");
    if (!Finite(desc_.length) || desc_.length < 0) {
      return Fail("\"length\" must be 0 (taken from the keys) or a positive number of seconds");
    }
    // Grows to the latest key or event time over all tracks and events.
    float lastTime = 0;
    for (size_t i = 0; i < desc_.tracks.size(); ++i) {
      const BoneTrackDesc& track = desc_.tracks[i];
      std::string where = "tracks[" + std::to_string(i) + "] ('" + track.bone + "')";
      const std::string place = "tracks/" + std::to_string(i);
      // Set anew for each track, because CheckKeys leaves place_ on the last key it looked at,
      // such as "tracks/0/rotation/2".
      place_ = place;
      if (track.rotation.empty() && track.position.empty() && track.scale.empty()) {
        return Fail(where + " has no keys; give it \"rotation\", \"position\" or \"scale\" keys");
      }
      for (size_t j = 0; j < i; ++j) {
        if (desc_.tracks[j].bone == track.bone) {
          return Fail(where + " animates the same bone as tracks[" + std::to_string(j) + "]; merge them");
        }
      }
      if (!CheckKeys(track.rotation, where + " rotation", place + "/rotation", lastTime) ||
          !CheckKeys(track.position, where + " position", place + "/position", lastTime) ||
          !CheckKeys(track.scale, where + " scale", place + "/scale", lastTime)) {
        return -1;
      }
    }
    for (size_t i = 0; i < desc_.events.size(); ++i) {
      const AnimationEventDesc& e = desc_.events[i];
      std::string where = "events[" + std::to_string(i) + "]";
      place_ = "events/" + std::to_string(i);
      if (e.method.empty()) return Fail(where + " needs a \"method\" to call");
      if (!Finite(e.time) || e.time < 0) return Fail(where + ": \"time\" must be 0 or more seconds");
      lastTime = std::max(lastTime, e.time);
    }
    // The remaining check concerns the clip as a whole, so its error names no element.
    place_.clear();
    // With length 0, a last key at 0.2 s and an event at 0.3 s, the clip lasts 0.3 s; a stated
    // length of 0.25 s would be refused below.
    float length = desc_.length > 0 ? desc_.length : lastTime;
    if (lastTime > length) {
      return Fail("a key or event at " + Seconds(lastTime) + " lies past the clip's length of " +
                  Seconds(length) + "; lengthen the clip or move the key");
    }
    return length;
  }

  [[nodiscard]] BuildError error() const { return {place_, message_}; }

 private:
  bool CheckKeys(const std::vector<AnimationKeyDesc>& keys, const std::string& where, const std::string& place,
                 float& lastTime) {
    for (size_t k = 0; k < keys.size(); ++k) {
      place_ = place + "/" + std::to_string(k);
      if (!Finite(keys[k].time) || keys[k].time < 0) {
        Fail(where + "[" + std::to_string(k) + "]: \"time\" must be 0 or more seconds");
        return false;
      }
      if (!Finite(keys[k].value)) {
        Fail(where + "[" + std::to_string(k) + "]: \"value\" must be three finite numbers");
        return false;
      }
      lastTime = std::max(lastTime, keys[k].time);
    }
    return true;
  }

  // Returns -1 so that Check() can report and leave in one statement; CheckKeys ignores the value
  // and returns false.
  float Fail(const std::string& what) {
    message_ = "clip '" + desc_.name + "': " + what;
    return -1;
  }

  const AnimationClipDesc& desc_;
  std::string place_;  // the element being checked
  std::string message_;
};

// The stable sort lets files list keys in any order, while keys of equal time keep their file
// order, which decides the value FindSpan picks at a jump.
template <class V, class Convert>
std::vector<Keyframe<V>> BuildKeys(const std::vector<AnimationKeyDesc>& keys, Convert convert) {
  std::vector<Keyframe<V>> out;
  out.reserve(keys.size());
  for (const AnimationKeyDesc& k : keys) out.push_back({k.time, convert(k.value)});
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return out;
}

}  // namespace

Quat BoneTrack::SampleRotation(float timeSec) const {
  KeySpan<Quat> s = FindSpan(rotation, timeSec);
  return Slerp(*s.a, *s.b, s.t);
}

Vec3 BoneTrack::SamplePosition(float timeSec) const {
  KeySpan<Vec3> s = FindSpan(position, timeSec);
  return Lerp(*s.a, *s.b, s.t);
}

Vec3 BoneTrack::SampleScale(float timeSec) const {
  KeySpan<Vec3> s = FindSpan(scale, timeSec);
  return Lerp(*s.a, *s.b, s.t);
}

std::shared_ptr<const AnimationClip> BuildClip(const AnimationClipDesc& desc, BuildError* error) {
  ClipChecker checker(desc);
  float length = checker.Check();
  if (length < 0) {
    if (error != nullptr) {
      *error = checker.error();
    } else {
      Log::Error(checker.error().reason);
    }
    return nullptr;
  }

  // The constructor is private and open to BuildClip as a friend; std::make_shared could not reach
  // it.
  std::shared_ptr<AnimationClip> clip(new AnimationClip());
  clip->name_ = desc.name;
  clip->length_ = length;
  clip->loop_ = desc.loop && length > 0;  // a clip of no length is a still pose
  clip->tracks_.reserve(desc.tracks.size());
  for (const BoneTrackDesc& t : desc.tracks) {
    BoneTrack track;
    track.bonePath = t.bone;
    track.rotation = BuildKeys<Quat>(t.rotation, [](Vec3 euler) { return EulerToQuat(euler); });
    track.position = BuildKeys<Vec3>(t.position, [](Vec3 v) { return v; });
    track.scale = BuildKeys<Vec3>(t.scale, [](Vec3 v) { return v; });
    clip->tracks_.push_back(std::move(track));
  }
  clip->events_.reserve(desc.events.size());
  for (const AnimationEventDesc& e : desc.events) clip->events_.push_back({e.time, e.method});
  std::stable_sort(clip->events_.begin(), clip->events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace qd
