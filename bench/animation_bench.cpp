// Animation step cost: a level's worth of characters (25 animators, 12 bones each)
// advancing one 60 Hz frame. "per_animator" is the time of one animator's step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

// Times AnimationSystem::AnimationStep directly, with no world tick around it. Scene builds a
// world of characters that share one controller and takes a step of zero time, so set-up stays
// outside the timed loops. Both benchmarks then step that scene by a fixed frame length; one
// leaves the parameters alone, the other keeps flipping the aim flag through the Animator pointers
// the scene collected.
constexpr int kAnimators = 25;
constexpr float kFrameSec = 1.0f / 60.0f;

// Twelve bones: a spine with a head and two three-part arms.
const char* const kBones[] = {"Hips",
                              "Hips/Spine",
                              "Hips/Spine/Chest",
                              "Hips/Spine/Chest/Neck",
                              "Hips/Spine/Chest/Neck/Head",
                              "Hips/Spine/Chest/Arm_L",
                              "Hips/Spine/Chest/Arm_L/Forearm_L",
                              "Hips/Spine/Chest/Arm_L/Forearm_L/Hand_L",
                              "Hips/Spine/Chest/Arm_R",
                              "Hips/Spine/Chest/Arm_R/Forearm_R",
                              "Hips/Spine/Chest/Arm_R/Forearm_R/Hand_R",
                              "Hips/Spine/Chest/Weapon"};

// Receiver for the clips' events on each character's root. The name "Step" given in DescribeFields
// must match the event name in Clip.
class Listener : public Component {
  QD_COMPONENT(Listener)

 public:
  int calls = 0;
  static void DescribeFields(FieldList<Listener>& f) { f.Method("Step", &Listener::Step); }
  void Step() { ++calls; }
};

// Every bone gets five rotation keys of alternating sign: a swing of 30 gives x angles 30, -30,
// 30, -30, 30 and y angles of half that. The first and last keys are equal, so the loop closes
// without a jump.
std::shared_ptr<const AnimationClip> Clip(const char* name, float swingDeg) {
  AnimationClipDesc d;
  d.name = name;
  d.length = 1;
  d.loop = true;
  for (const char* bone : kBones) {
    BoneTrackDesc t;
    t.bone = bone;
    for (int k = 0; k <= 4; ++k) {
      float s = (k % 2 == 0 ? 1.0f : -1.0f) * swingDeg;
      t.rotation.push_back({0.25f * static_cast<float>(k), {s, 0.5f * s, 0}});
    }
    d.tracks.push_back(std::move(t));
  }
  // Track 0 is "Hips", the first entry of kBones; only it also moves, and it ends at its starting
  // height.
  d.tracks[0].position = {{0, {0, 1, 0}}, {0.5f, {0, 1.05f, 0}}, {1, {0, 1, 0}}};
  d.events = {{0.25f, "Step"}, {0.75f, "Step"}};
  return BuildClip(d);
}

struct Scene {
  World world;
  std::vector<Animator*> animators;

  Scene() {
    auto run = Clip("Run", 30);
    auto aim = Clip("Aim", 5);
    AnimatorControllerDesc d;
    d.name = "Character";
    d.parameters = {{"Run", "float", 0, false}, {"Aim", "bool", 0, false}};
    d.states = {{"Run", "Run", 1, false}, {"Aim", "Aim", 1, false}};
    AnimatorTransitionDesc toAim{"Run", "Aim", {{"Aim", "true", 0}}, false, 1, 0.25f, false};
    AnimatorTransitionDesc toRun{"Aim", "Run", {{"Aim", "false", 0}}, false, 1, 0.25f, false};
    d.transitions = {toAim, toRun};
    auto controller = BuildController(d, [&](std::string_view n) { return n == "Run" ? run : aim; });
    for (int i = 0; i < kAnimators; ++i) {
      GameObject& root = world.CreateObject("Character " + std::to_string(i));
      for (const char* path : kBones) {
        std::string p = path;
        // "Hips/Spine" splits into parent "Hips" and name "Spine", so kBones must list parents
        // before children. For "Hips" itself npos + 1 wraps to 0 and the whole string is the name.
        size_t slash = p.rfind('/');
        Transform* parent = slash == std::string::npos ? &root.transform() : root.transform().Find(p.substr(0, slash));
        world.CreateObject(p.substr(slash + 1), parent);
      }
      root.AddComponent<Listener>();
      Animator& a = root.AddComponent<Animator>();
      a.controller = controller;
      animators.push_back(&a);
    }
    AnimationSystem::Of(world).AnimationStep(0);  // finds the bones
  }
};

void BM_AnimatorsPlaying(benchmark::State& state) {
  Scene scene;
  AnimationSystem& system = AnimationSystem::Of(scene.world);
  for (auto _ : state) system.AnimationStep(kFrameSec);
  // Time divided by animators and iterations: 1000 steps in 50 ms give 50 ms / 25000 = 2 µs.
  state.counters["per_animator"] =
      benchmark::Counter(kAnimators, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorsPlaying);

// Every animator crossfading all the time: the aim flag flips every 0.25 s fade.
void BM_AnimatorsCrossfading(benchmark::State& state) {
  Scene scene;
  AnimationSystem& system = AnimationSystem::Of(scene.world);
  const int aimId = Animator::StringToHash("Aim");
  int frame = 0;
  for (auto _ : state) {
    // 15 frames of 1/60 s last 0.25 s, the duration set in both transitions; change them together.
    if (++frame % 15 == 0) {
      for (Animator* a : scene.animators) a->SetBool(aimId, !a->GetBool(aimId));
    }
    system.AnimationStep(kFrameSec);
  }
  state.counters["per_animator"] =
      benchmark::Counter(kAnimators, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorsCrossfading);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
