// Physics costs in a scene like a level's: 20 standing enemies (10 kinematic bodies each,
// animated), 5 ragdolls falling, a ground. One physics step; 1,000 ray casts; 1,000 sphere
// overlaps into a fixed buffer. The NoSync variants leave out the sync every query does
// first (bringing 250 bodies up to their transforms), to show the cost of the query alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd {
namespace {

// Builds jointed box figures and times the physics engine on them: a fixed step, a batch of rays
// and a batch of sphere overlaps. Each scene holds animated kinematic figures and a row of dynamic
// ones dropped from a height. A rig keeps its bodies and bones in creation order, and the posing
// and dropping code picks parts by index, so adding bones in another order would move the wrong
// ones. The rest pose is recorded once the figure is built, and every drop restores it.
struct Rig {
  GameObject* root = nullptr;
  std::vector<Rigidbody*> bodies;
  std::vector<Transform*> bones;
  std::vector<Vec3> restLocal;  // local positions, to drop a ragdoll again
  std::vector<Quat> restRotation;
};

// Position is in world space and the anchor is an offset from the bone's own centre. The bone
// stays inactive until its body, collider and joint are configured, so it goes live complete. A
// null parent body, as for the pelvis, means no joint.
Transform& AddBone(World& world, Rig& rig, const char* name, Transform& parent, Vec3 position, Vec3 size,
                   Rigidbody* parentBody, Vec3 anchor) {
  GameObject& o = world.CreateObject(name, &parent);
  o.SetActive(false);
  o.transform().SetPosition(position);
  auto& rb = o.AddComponent<Rigidbody>();
  rb.isKinematic = true;
  o.AddComponent<BoxCollider>().size = size;
  if (parentBody != nullptr) {
    auto& joint = o.AddComponent<CharacterJoint>();
    joint.connectedBody = parentBody;
    joint.anchor = anchor;
    joint.axis = {0, 1, 0};
  }
  o.SetActive(true);
  rig.bodies.push_back(&rb);
  rig.bones.push_back(&o.transform());
  return o.transform();
}

// Ten bones: pelvis, spine, chest, head, two arms with forearms, two legs.
Rig BuildHumanoid(World& world, Vec3 at) {
  Rig rig;
  rig.root = &world.CreateObject("Enemy");
  rig.root->transform().SetPosition(at);
  Transform& root = rig.root->transform();
  // Indexes follow the order of the AddBone calls: 0 pelvis, 1 spine, 2 chest, 3 head, then arm
  // and forearm for each side (4 to 7), and the legs (8 and 9).
  auto body = [&rig](size_t i) { return rig.bodies[i]; };
  Transform& pelvis = AddBone(world, rig, "Pelvis", root, at + Vec3(0, 1.0f, 0), {0.4f, 0.2f, 0.2f}, nullptr, {});
  Transform& spine = AddBone(world, rig, "Spine", pelvis, at + Vec3(0, 1.25f, 0), {0.35f, 0.25f, 0.2f}, body(0), {0, -0.125f, 0});
  Transform& chest = AddBone(world, rig, "Chest", spine, at + Vec3(0, 1.5f, 0), {0.4f, 0.25f, 0.2f}, body(1), {0, -0.125f, 0});
  AddBone(world, rig, "Head", chest, at + Vec3(0, 1.8f, 0), {0.2f, 0.25f, 0.2f}, body(2), {0, -0.125f, 0});
  for (float side : {-1.0f, 1.0f}) {
    Transform& arm = AddBone(world, rig, "Arm", chest, at + Vec3(side * 0.35f, 1.45f, 0), {0.1f, 0.3f, 0.1f}, body(2),
                             {0, 0.15f, 0});
    // The last body at this point is the arm just added, so each forearm hangs from its own side's
    // arm.
    AddBone(world, rig, "Forearm", arm, at + Vec3(side * 0.35f, 1.15f, 0), {0.1f, 0.3f, 0.1f}, rig.bodies.back(),
            {0, 0.15f, 0});
  }
  for (float side : {-1.0f, 1.0f}) {
    // The anchor puts the hip at the top of the leg box: 0.5 + 0.4 = 0.9, which is also the
    // pelvis's underside, 1.0 - 0.1.
    AddBone(world, rig, "Leg", pelvis, at + Vec3(side * 0.12f, 0.5f, 0), {0.15f, 0.8f, 0.15f}, body(0), {0, 0.4f, 0});
  }
  for (Transform* t : rig.bones) {
    rig.restLocal.push_back(t->localPosition());
    rig.restRotation.push_back(t->localRotation());
  }
  return rig;
}

// Back up in the air, in the standing pose, falling again.
void Drop(Rig& rig, float height) {
  // The bodies are kinematic while the pose is put back by hand, and turn dynamic only once every
  // bone is in place.
  for (Rigidbody* rb : rig.bodies) rb->SetKinematic(true);
  Vec3 at = rig.root->transform().position();
  // Only the height changes; x and z are kept, so figures dropped again stay in their own columns.
  rig.root->transform().SetPosition({at.x, height, at.z});
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    rig.bones[i]->SetLocalPosition(rig.restLocal[i]);
    rig.bones[i]->SetLocalRotation(rig.restRotation[i]);
  }
  for (Rigidbody* rb : rig.bodies) rb->SetKinematic(false);
  // The push on the chest has to follow the release, since forces do not move a kinematic body.
  rig.bodies[2]->AddForce({1, 0, 2}, ForceMode::Impulse);
}

struct LevelScene {
  World world;
  std::vector<Rig> standing;
  std::vector<Rig> falling;
  PhysicsSystem* physics = nullptr;

  LevelScene() {
    GameObject& ground = world.CreateObject("Ground");
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0, where the standing figures
    // have their origin.
    ground.transform().SetPosition({0, -0.5f, 20});
    ground.AddComponent<BoxCollider>().size = {40, 1, 60};
    for (int i = 0; i < 20; ++i) {
      // Four rows of five, 3 apart in x and 6 in z: i = 7 gives column 2 and row 1, so x = 0 and z
      // = 11.
      standing.push_back(BuildHumanoid(world, {static_cast<float>(i % 5) * 3 - 6, 0, static_cast<float>(i / 5) * 6 + 5}));
    }
    for (int i = 0; i < 5; ++i) {
      falling.push_back(BuildHumanoid(world, {static_cast<float>(i) * 3 - 6, 0, 35}));
      Drop(falling.back(), 6);
    }
    physics = &PhysicsSystem::Of(world);
  }

  // What the animator does to the standing ones each frame.
  void Animate(float t) {
    for (Rig& r : standing) {
      // Turns the chest and the first arm. The bones parented to them (head, arms, forearms) move
      // along, so more bodies change than the two set here.
      r.bones[2]->SetLocalEulerAngles({10 * std::sin(t * 3), 15 * std::sin(t * 2), 0});
      r.bones[4]->SetLocalEulerAngles({40 * std::sin(t * 4), 0, 0});
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  LevelScene scene;
  float t = 0;
  int steps = 0;
  for (auto _ : state) {
    t += 0.02f;
    scene.Animate(t);
    scene.physics->FixedStep(0.02f);
    if (++steps % 50 == 0) {  // keep them falling: a second in the air, then again
      // Resetting the ragdolls is kept out of the measured time. The drop comes every 50 steps of
      // 0.02 s, which is one simulated second.
      state.PauseTiming();
      for (Rig& r : scene.falling) Drop(r, 6);
      state.ResumeTiming();
    }
  }
  auto counts = scene.physics->counts();
  state.counters["bodies"] = counts.bodies;
  state.counters["joints"] = counts.joints;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// Rays from a weapon-like height across the course, most of them hitting a body part.
void RaycastBatch(benchmark::State& state, bool autoSync) {
  LevelScene scene;
  // Ten steps, 0.2 s, let the ragdolls begin to fall before the queries. Nothing steps or animates
  // in the timed loop, so every pass queries the same scene.
  for (int i = 0; i < 10; ++i) scene.physics->FixedStep(0.02f);
  scene.physics->SetAutoSyncTransforms(autoSync);
  std::array<Vec3, 1000> directions{};
  for (size_t i = 0; i < directions.size(); ++i) {
    // A fan of 40 yaws by 25 pitches, with integer division choosing the row: yaw runs from -24 to
    // 22.8 degrees and pitch from -9.6 to 9.6. For i = 45, yaw is -18 and pitch -8.8.
    float yaw = (static_cast<float>(i % 40) - 20) * 1.2f;
    float pitch = (static_cast<float>(i / 40) - 12) * 0.8f;
    directions[i] = EulerToQuat({pitch, yaw, 0}) * vec3::forward;
  }
  int hits = 0;
  for (auto _ : state) {
    // Restarted on each pass, so the reported counter is the hits of one batch of 1,000 rays,
    // whatever the number of iterations.
    hits = 0;
    for (Vec3 d : directions) {
      RaycastHit hit;
      if (scene.physics->Raycast({0, 1.4f, -2}, d, hit, 50)) ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Raycast1000(benchmark::State& state) { RaycastBatch(state, true); }
void BM_Raycast1000NoSync(benchmark::State& state) { RaycastBatch(state, false); }
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast1000NoSync)->Unit(benchmark::kMicrosecond);

void OverlapBatch(benchmark::State& state, bool autoSync) {
  LevelScene scene;
  for (int i = 0; i < 10; ++i) scene.physics->FixedStep(0.02f);
  scene.physics->SetAutoSyncTransforms(autoSync);
  std::array<Vec3, 1000> centres{};
  for (size_t i = 0; i < centres.size(); ++i) {
    // Centres cover the course in 40 rows of 25: x from -7 to 7.4, z from 0 to 35.1, with seven
    // heights from 0 to 1.8. For i = 30 the centre is (-4, 0.6, 0.9).
    centres[i] = {static_cast<float>(i % 25) * 0.6f - 7, static_cast<float>(i % 7) * 0.3f, static_cast<float>(i / 25) * 0.9f};
  }
  // One buffer serves all the queries; its contents are not read, only the returned counts are
  // summed.
  std::array<Collider*, 50> found{};
  long total = 0;
  for (auto _ : state) {
    total = 0;
    for (Vec3 c : centres) total += scene.physics->OverlapSphereNonAlloc(c, 1.5f, found);
    benchmark::DoNotOptimize(total);
  }
  state.counters["found"] = static_cast<double>(total);
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_OverlapSphere1000(benchmark::State& state) { OverlapBatch(state, true); }
void BM_OverlapSphere1000NoSync(benchmark::State& state) { OverlapBatch(state, false); }
BENCHMARK(BM_OverlapSphere1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere1000NoSync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qd

BENCHMARK_MAIN();
