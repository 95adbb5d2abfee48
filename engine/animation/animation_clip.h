#pragma once
// Keyframed animation clips: tracks of named bones with local rotation, position and
// scale keys, plus events that call a method by name when the clip's time passes them.
//
// Content files describe a clip as an AnimationClipDesc; BuildClip checks it and makes
// the immutable clip that animator states share.
//
//   { "name": "Shoot", "length": 0.8, "loop": false,
//     "tracks": [ { "bone": "Hips/Spine/Arm_R",
//                   "rotation": [ { "time": 0, "value": [0, 0, 0] },
//                                 { "time": 0.2, "value": [-40, 0, 0] } ] } ],
//     "events": [ { "time": 0.3, "method": "ShootPlayer" } ] }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/build_error.h"
#include "engine/core/reflect.h"
#include "engine/math/math.h"

namespace qd {

// ---- what content files fill ----------------------------------------------------------

struct AnimationKeyDesc {
  static constexpr std::string_view TypeName() { return "AnimationKey"; }
  float time = 0;  // seconds from the clip's start
  Vec3 value{0, 0, 0};  // Euler degrees for rotation keys; local units for position and scale
  static void DescribeFields(FieldList<AnimationKeyDesc>& f) {
    f.Add("time", &AnimationKeyDesc::time).Add("value", &AnimationKeyDesc::value);
  }
};

struct BoneTrackDesc {
  static constexpr std::string_view TypeName() { return "BoneTrack"; }
  // Path from the animator's object by child names ("Hips/Spine/Arm_L"); "" is the
  // animator's own object.
  std::string bone;
  std::vector<AnimationKeyDesc> rotation;  // local Euler degrees, slerped between keys
  std::vector<AnimationKeyDesc> position;  // local position, lerped between keys
  std::vector<AnimationKeyDesc> scale;     // local scale, lerped between keys
  static void DescribeFields(FieldList<BoneTrackDesc>& f) {
    f.Add("bone", &BoneTrackDesc::bone)
        .Add("rotation", &BoneTrackDesc::rotation)
        .Add("position", &BoneTrackDesc::position)
        .Add("scale", &BoneTrackDesc::scale);
  }
};

struct AnimationEventDesc {
  static constexpr std::string_view TypeName() { return "AnimationEvent"; }
  float time = 0;      // seconds from the clip's start, within [0, length]
  std::string method;  // a described method of a component on the animator's object
  static void DescribeFields(FieldList<AnimationEventDesc>& f) {
    f.Add("time", &AnimationEventDesc::time).Add("method", &AnimationEventDesc::method);
  }
};

struct AnimationClipDesc {
  static constexpr std::string_view TypeName() { return "AnimationClip"; }
  std::string name;
  float length = 0;  // seconds; 0 takes the time of the last key or event
  bool loop = false;
  std::vector<BoneTrackDesc> tracks;
  std::vector<AnimationEventDesc> events;
  static void DescribeFields(FieldList<AnimationClipDesc>& f) {
    f.Add("name", &AnimationClipDesc::name)
        .Add("length", &AnimationClipDesc::length)
        .Add("loop", &AnimationClipDesc::loop)
        .Add("tracks", &AnimationClipDesc::tracks)
        .Add("events", &AnimationClipDesc::events);
  }
};

// ---- the built clip -----------------------------------------------------------------

class AnimationClip;
// Checks the description and builds the clip. On a problem returns null and puts a
// message naming the clip, the field and the fix into `error` (or logs it when null).
std::shared_ptr<const AnimationClip> BuildClip(const AnimationClipDesc& desc, BuildError* error = nullptr);

template <class V>
struct Keyframe {
  float time;  // seconds
  V value;
};

// The keys of one bone. Sampling before the first key holds the first value, after the
// last key the last value; an empty channel leaves that part of the bone alone.
struct BoneTrack {
  std::string bonePath;
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Vec3>> scale;

  // Shortest-path slerp between neighbouring keys (use more keys for turns of 180° or more).
  [[nodiscard]] Quat SampleRotation(float timeSec) const;
  [[nodiscard]] Vec3 SamplePosition(float timeSec) const;
  [[nodiscard]] Vec3 SampleScale(float timeSec) const;
};

struct AnimationEvent {
  float time;  // seconds
  std::string method;
};

class AnimationClip {
 public:
  static constexpr std::string_view kAssetKind = "clip";
  using Desc = AnimationClipDesc;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] float length() const { return length_; }  // seconds
  [[nodiscard]] bool isLooping() const { return loop_; }
  [[nodiscard]] const std::vector<BoneTrack>& tracks() const { return tracks_; }
  // In time order (events at the same time keep their order in the file).
  [[nodiscard]] const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  friend std::shared_ptr<const AnimationClip> BuildClip(const AnimationClipDesc&, BuildError*);
  AnimationClip() = default;

  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<BoneTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

}  // namespace qd
