// Physics components by name for the content loader, and in copies of template objects.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/joints.h"
#include "tests/engine/physics/physics_scene.h"

namespace qd {
namespace {

TEST(PhysicsComponents, AreKnownByNameWithTheirSettings) {
  // The lookups below go by name, so the physics types are registered before the first of them.
  RegisterPhysicsComponents();
  struct Case {
    const char* type;
    const char* field;
  };
  const Case cases[] = {
      {"Rigidbody", "isKinematic"},      {"BoxCollider", "isTrigger"},     {"BoxCollider", "size"},
      {"SphereCollider", "radius"},      {"CapsuleCollider", "direction"}, {"CharacterJoint", "connectedBody"},
      {"CharacterJoint", "swing1Limit"}, {"HingeJoint", "maxLimit"},
  };
  for (const Case& c : cases) {
    const ComponentType* type = FindComponentType(c.type);
    // A missing type ends the test here, since the next line dereferences it. A missing field only
    // fails its own row and the later rows still run.
    ASSERT_NE(type, nullptr) << c.type;
    EXPECT_NE(type->FindField(c.field), nullptr) << c.type << "." << c.field;
  }
}

TEST(PhysicsComponents, ACopiedRagdollIsJoinedToItsOwnBones) {
  World world;
  GameObject& tpl = world.CreateTemplate("Rig");
  GameObject& upper = test::MakePart(world, {.name = "upper", .position = {0, 3, 0}, .parent = &tpl.transform()});
  auto& upperBody = upper.AddComponent<Rigidbody>();
  GameObject& lower = test::MakePart(world, {.name = "lower", .position = {0, 2, 0}, .parent = &upper.transform()});
  lower.AddComponent<Rigidbody>();
  auto& joint = lower.AddComponent<CharacterJoint>();
  joint.connectedBody = &upperBody;
  // The anchor is half a unit above the lower part's centre: y = 2 + 0.5 = 2.5, the same height as
  // the upper part's bottom end, 3 - 0.5.
  joint.anchor = {0, 0.5f, 0};
  EXPECT_EQ(PhysicsSystem::Of(world).counts().bodies, 0);  // templates are never simulated

  GameObject& copy = world.Instantiate(tpl, {5, 0, 0}, kIdentityRotation);
  Transform* copyLower = copy.transform().Find("upper/lower");
  ASSERT_NE(copyLower, nullptr);
  auto* copyJoint = copyLower->GetComponent<CharacterJoint>();
  ASSERT_NE(copyJoint, nullptr);
  // A reference copied as it stands would still name the template's upperBody, so the copy's joint
  // is compared with the body found under the copy itself.
  EXPECT_EQ(copyJoint->connectedBody.Get(), copy.transform().Find("upper")->GetComponent<Rigidbody>());
  EXPECT_TRUE(copyJoint->isConnected());

  test::Step(world, 30);
  // The two bodies are the copy's upper and lower parts; the template's own pair must still be
  // left out after stepping.
  EXPECT_EQ(PhysicsSystem::Of(world).counts().bodies, 2);
  // Both points mark the joint, one seen from each part. They coincide at the start, so the
  // distance between them is how far the joint has been pulled apart while falling.
  Vec3 top = copyLower->TransformPoint({0, 0.5f, 0});
  Vec3 bottomOfUpper = copy.transform().Find("upper")->TransformPoint({0, -0.5f, 0});
  EXPECT_LT(copyLower->position().y, 2 - 1.0f);  // falling
  EXPECT_LT(glm::length(top - bottomOfUpper), 0.03f);
  EXPECT_FLOAT_EQ(lower.transform().position().y, 2);  // the template's parts never move
}

}  // namespace
}  // namespace qd
