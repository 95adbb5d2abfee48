// Ragdolls: bones with their own bodies held by joints; animated while kinematic, falling
// as one body when set free.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/joints.h"
#include "tests/engine/physics/physics_scene.h"

namespace qd {
namespace {

using test::Body;
using test::MakePart;
using test::Step;

struct Bone {
  GameObject* object = nullptr;
  Rigidbody* body = nullptr;
  CharacterJoint* joint = nullptr;
  Vec3 anchorInParent{0, 0, 0};  // the joint's anchor, in the parent bone's local space
};

// A bone under `parent`, jointed to `parentBone` at its own local `anchor`.
Bone AddBone(World& world, const char* name, Transform& parent, Vec3 position, Vec3 size, const Bone* parentBone,
             Vec3 anchor) {
  Bone bone;
  bone.object = &MakePart(world, {.name = name, .position = position, .size = size, .body = Body::Kinematic,
                                  .parent = &parent});
  bone.body = bone.object->GetComponent<Rigidbody>();
  if (parentBone != nullptr) {
    bone.joint = &bone.object->AddComponent<CharacterJoint>();
    bone.joint->connectedBody = parentBone->body;
    bone.joint->anchor = anchor;
    bone.joint->axis = {0, 1, 0};
    bone.joint->swingAxis = {1, 0, 0};
    bone.joint->swing1Limit = 30;
    bone.joint->swing2Limit = 30;
    bone.anchorInParent = parentBone->object->transform().InverseTransformPoint(bone.object->transform().TransformPoint(anchor));
  }
  return bone;
}

// How far apart the two halves of each joint are, at most (metres).
float WorstJointGap(const std::vector<Bone>& bones) {
  float worst = 0;
  for (size_t i = 0; i < bones.size(); ++i) {
    const Bone& b = bones[i];
    if (b.joint == nullptr) continue;
    Vec3 own = b.object->transform().TransformPoint(b.joint->anchor);
    Vec3 theirs = b.joint->connectedBody->transform().TransformPoint(b.anchorInParent);
    worst = std::max(worst, glm::length(own - theirs));
  }
  return worst;
}

void SetKinematic(std::vector<Bone>& bones, bool kinematic) {
  for (Bone& b : bones) b.body->SetKinematic(kinematic);
}

// Ten bones: pelvis, spine, chest, head, two arms with forearms, two legs.
std::vector<Bone> BuildHumanoid(World& world, Transform& root) {
  std::vector<Bone> bones;
  bones.reserve(10);
  Vec3 o = root.position();
  bones.push_back(AddBone(world, "Pelvis", root, o + Vec3(0, 1.0f, 0), {0.4f, 0.2f, 0.2f}, nullptr, {}));
  bones.push_back(AddBone(world, "Spine", bones[0].object->transform(), o + Vec3(0, 1.25f, 0), {0.35f, 0.25f, 0.2f},
                          &bones[0], {0, -0.125f, 0}));
  bones.push_back(AddBone(world, "Chest", bones[1].object->transform(), o + Vec3(0, 1.5f, 0), {0.4f, 0.25f, 0.2f},
                          &bones[1], {0, -0.125f, 0}));
  bones.push_back(AddBone(world, "Head", bones[2].object->transform(), o + Vec3(0, 1.8f, 0), {0.2f, 0.25f, 0.2f},
                          &bones[2], {0, -0.125f, 0}));
  for (float side : {-1.0f, 1.0f}) {
    size_t arm = bones.size();
    bones.push_back(AddBone(world, side < 0 ? "ArmL" : "ArmR", bones[2].object->transform(),
                            o + Vec3(side * 0.35f, 1.45f, 0), {0.1f, 0.3f, 0.1f}, &bones[2], {0, 0.15f, 0}));
    bones.push_back(AddBone(world, side < 0 ? "ForearmL" : "ForearmR", bones[arm].object->transform(),
                            o + Vec3(side * 0.35f, 1.15f, 0), {0.1f, 0.3f, 0.1f}, &bones[arm], {0, 0.15f, 0}));
  }
  for (float side : {-1.0f, 1.0f}) {
    bones.push_back(AddBone(world, side < 0 ? "LegL" : "LegR", bones[0].object->transform(),
                            o + Vec3(side * 0.12f, 0.5f, 0), {0.15f, 0.8f, 0.15f}, &bones[0], {0, 0.4f, 0}));
  }
  return bones;
}

// Stands in for the animator: moves the rig and bends the chest every frame.
class Animate : public Component {
  QD_COMPONENT(Animate)

 public:
  Transform* chest = nullptr;
  void LateUpdate() override {
    float t = Time::time();
    transform().SetPosition({0, 0, t});
    chest->SetLocalEulerAngles({20 * std::sin(t * 5), 0, 0});
  }
};

TEST(Ragdoll, TwoBonesStayJoinedWithinTheirLimitsAsTheyFall) {
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {20, 1, 20}});
  GameObject& rig = world.CreateObject("rig");
  std::vector<Bone> bones;
  bones.push_back(AddBone(world, "upper", rig.transform(), {0, 3, 0}, {0.3f, 1, 0.3f}, nullptr, {}));
  bones.push_back(AddBone(world, "lower", bones[0].object->transform(), {0, 2, 0}, {0.3f, 1, 0.3f}, &bones[0],
                          {0, 0.5f, 0}));
  SetKinematic(bones, false);
  bones[1].body->AddForce({4, 0, 2}, ForceMode::Impulse);
  EXPECT_TRUE(bones[1].joint->isConnected());

  auto bend = [&] {
    Vec3 upperAxis = bones[0].object->transform().up();
    Vec3 lowerAxis = bones[1].object->transform().up();
    return std::acos(std::clamp(glm::dot(upperAxis, lowerAxis), -1.0f, 1.0f)) * kRad2Deg;
  };
  float worstGap = 0;
  float worstBend = 0;
  for (int i = 0; i < 150; ++i) {
    Step(world);
    worstGap = std::max(worstGap, WorstJointGap(bones));
    worstBend = std::max(worstBend, bend());
  }
  EXPECT_LT(worstGap, 0.05f);
  // Landing bends it against the 30-degree cone, which gives a little at the impact and
  // holds it at rest.
  EXPECT_GT(worstBend, 20.0f);
  EXPECT_LT(worstBend, 50.0f);
  EXPECT_LT(bend(), 32.0f);
  EXPECT_LT(bones[0].object->transform().position().y, 1.0f);  // down on the ground
  EXPECT_LT(bones[1].object->transform().position().y, 1.0f);
}

TEST(Ragdoll, AnimatedWhileKinematicThenFallsAsOne) {
  World world;
  MakePart(world, {.name = "ground", .position = {0, -0.5f, 0}, .size = {40, 1, 40}});
  GameObject& rig = world.CreateObject("rig");
  std::vector<Bone> bones = BuildHumanoid(world, rig.transform());
  auto& animate = rig.AddComponent<Animate>();
  animate.chest = &bones[2].object->transform();
  EXPECT_EQ(PhysicsSystem::Of(world).counts().bodies, 10);

  for (int i = 0; i < 30; ++i) {
    Step(world);
    // Every body is where the animation put its bone (as of the last sync); none fell.
    PhysicsSystem::Of(world).SyncTransforms();
    for (const Bone& b : bones) {
      Vec3 d = b.body->position() - b.object->transform().position();
      ASSERT_LT(glm::length(d), 1e-4f) << b.object->name << " at step " << i;
    }
  }
  EXPECT_NEAR(bones[0].object->transform().position().y, 1.0f, 1e-5f);
  // A ray at the head finds it where the animation has it now.
  Vec3 head = bones[3].object->transform().position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(head + Vec3(0, 0, -5), {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, bones[3].body);

  animate.SetEnabled(false);
  SetKinematic(bones, false);
  bones[2].body->AddForce({0, 0, -5}, ForceMode::Impulse);
  float worstGap = 0;
  for (int i = 0; i < 150; ++i) {
    Step(world);
    worstGap = std::max(worstGap, WorstJointGap(bones));
  }
  EXPECT_LT(worstGap, 0.06f);
  for (const Bone& b : bones) EXPECT_LT(b.object->transform().position().y, 0.8f) << b.object->name;
  EXPECT_EQ(PhysicsSystem::Of(world).counts().joints, 9);
}

TEST(Ragdoll, JointKeepsItsRestPoseAcrossReactivation) {
  World world;
  GameObject& rig = world.CreateObject("rig");
  std::vector<Bone> bones;
  bones.push_back(AddBone(world, "upper", rig.transform(), {0, 3, 0}, {0.3f, 1, 0.3f}, nullptr, {}));
  bones.push_back(AddBone(world, "lower", bones[0].object->transform(), {0, 2, 0}, {0.3f, 1, 0.3f}, &bones[0],
                          {0, 0.5f, 0}));
  Step(world);  // connected in the standing pose
  // Bent at the joint to 90 degrees while switched off, then back on: the joint must still
  // treat straight as rest and bend the limb back within its 30-degree cone.
  rig.SetActive(false);
  bones[1].object->transform().SetLocalRotation(AngleAxis(90, {1, 0, 0}));
  bones[1].object->transform().SetPosition({0, 2.5f, -0.5f});  // top end still at the joint
  rig.SetActive(true);
  bones[0].body->useGravity = false;
  bones[1].body->useGravity = false;
  SetKinematic(bones, false);
  Step(world, 100);
  float bend = std::acos(std::clamp(glm::dot(bones[0].object->transform().up(), bones[1].object->transform().up()),
                                    -1.0f, 1.0f)) * kRad2Deg;
  EXPECT_LT(bend, 40.0f);
  EXPECT_LT(WorstJointGap(bones), 0.05f);
}


// A door hinged to the world at its left edge, about the vertical axis, set spinning about
// its centre: +12 rad/s about y, which the hinge turns into about 3 rad/s about the edge,
// and 2 rad/s about x, which the hinge must refuse.
TEST(HingeJoint, TurnsOnlyAboutItsAxisWithinItsLimits) {
  struct Case {
    const char* what;
    bool useLimits;
    float minLimit;
    float maxLimit;
    float reachesAtLeast;  // degrees, the largest angle over the run
    float staysWithin[2];  // degrees, every angle over the run
  };
  const Case cases[] = {
      {"free", false, 0, 0, 150, {-1, 180}},
      {"stopped at 45", true, 0, 45, 40, {-3, 50}},
      {"blocked the other way", true, -45, 0, -90, {-50, 4}},
  };
  for (const Case& c : cases) {
    World world;
    GameObject& door = MakePart(world, {.name = "door", .position = {0.5f, 1, 0}, .size = {1, 2, 0.1f},
                                        .body = Body::Dynamic, .useGravity = false});
    auto& hinge = door.AddComponent<HingeJoint>();
    hinge.anchor = {-0.5f, 0, 0};
    hinge.axis = {0, 1, 0};
    hinge.useLimits = c.useLimits;
    hinge.minLimit = c.minLimit;
    hinge.maxLimit = c.maxLimit;
    auto& rb = *door.GetComponent<Rigidbody>();
    Step(world);
    rb.SetAngularVelocity({2, 12, 0});
    float lowest = 0;
    float highest = 0;
    for (int i = 0; i < 50; ++i) {
      Step(world);
      Vec3 right = door.transform().right();
      float angle = std::atan2(-right.z, right.x) * kRad2Deg;  // about +y, as AngleAxis turns
      if (highest > 90 && angle < 0) break;                     // the free door went past 180
      lowest = std::min(lowest, angle);
      highest = std::max(highest, angle);
      EXPECT_GT(glm::dot(door.transform().up(), vec3::up), 0.99f) << c.what;
      Vec3 edge = door.transform().TransformPoint(hinge.anchor);
      EXPECT_LT(glm::length(edge - Vec3(0, 1, 0)), 0.04f) << c.what;  // gives a little as it hits a limit
    }
    EXPECT_GE(highest, c.reachesAtLeast) << c.what;
    EXPECT_GE(lowest, c.staysWithin[0]) << c.what;
    EXPECT_LE(highest, c.staysWithin[1]) << c.what;
  }
}

}  // namespace
}  // namespace qd
