#pragma once
// Small builders shared by the animation tests: clips and controllers from descriptions,
// a rig of bones, and a component that records the animation events it receives.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/world.h"

namespace qd::testing {

inline AnimationKeyDesc Key(float timeSec, Vec3 value) { return {timeSec, value}; }

// A clip that must build; the test fails with the builder's message otherwise.
inline std::shared_ptr<const AnimationClip> MakeClip(const AnimationClipDesc& desc) {
  BuildError error;
  auto clip = BuildClip(desc, &error);
  EXPECT_TRUE(clip) << error.reason;
  return clip;
}

// A clip that holds one rotation (Euler degrees) on `bone` for `lengthSec`.
inline std::shared_ptr<const AnimationClip> PoseClip(std::string name, std::string bone, Vec3 euler,
                                                     float lengthSec = 1, bool loop = true) {
  AnimationClipDesc d;
  d.name = std::move(name);
  d.length = lengthSec;
  d.loop = loop;
  d.tracks.push_back({std::move(bone), {Key(0, euler)}, {}, {}});
  return MakeClip(d);
}

// A controller that must build, its clips found by name in `clips`.
inline std::shared_ptr<const AnimatorController> MakeController(
    const AnimatorControllerDesc& desc, std::vector<std::shared_ptr<const AnimationClip>> clips) {
  ClipResolver find = [clips](std::string_view name) -> std::shared_ptr<const AnimationClip> {
    for (const auto& c : clips) {
      if (c && c->name() == name) return c;
    }
    return nullptr;
  };
  BuildError error;
  auto controller = BuildController(desc, find, &error);
  EXPECT_TRUE(controller) << error.reason;
  return controller;
}

inline AnimatorTransitionDesc Transition(std::string from, std::string to,
                                         std::initializer_list<AnimatorConditionDesc> conditions = {}) {
  AnimatorTransitionDesc t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = conditions;
  return t;
}

// Records "Method@frame" for every animation event that reaches it.
class EventLog : public Component {
  QD_COMPONENT(EventLog)

 public:
  std::vector<std::string> calls;
  static void DescribeFields(FieldList<EventLog>& f) {
    f.Method("Draw", &EventLog::Draw).Method("Shoot", &EventLog::Shoot).Method("Step", &EventLog::Step);
  }
  void Draw() { Record("Draw"); }
  void Shoot() { Record("Shoot"); }
  void Step() { Record("Step"); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

 private:
  void Record(const char* what) { calls.push_back(std::string(what) + "@" + std::to_string(world().time().frameCount)); }
};

// A character root with the chain Hips/Spine/Arm_L below it.
struct Rig {
  World world;
  GameObject& root = world.CreateObject("Character");
  GameObject& hips = world.CreateObject("Hips", &root.transform());
  GameObject& spine = world.CreateObject("Spine", &hips.transform());
  GameObject& arm = world.CreateObject("Arm_L", &spine.transform());

  Animator& AddAnimator(std::shared_ptr<const AnimatorController> controller) {
    Animator& a = root.AddComponent<Animator>();
    a.controller = std::move(controller);
    return a;
  }
};

}  // namespace qd::testing
