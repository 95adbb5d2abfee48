#pragma once
// Small scenes for the physics tests: one call makes an object with a collider and,
// optionally, a body, with every setting in place before the components are enabled.
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd::test {

enum class Body { None, Kinematic, Dynamic };

struct PartSettings {
  std::string name = "part";
  Vec3 position{0, 0, 0};
  ColliderKind shape = ColliderKind::Box;
  Vec3 size{1, 1, 1};  // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule
  int direction = 1;    // capsule
  bool trigger = false;
  Body body = Body::None;
  bool useGravity = true;
  float mass = 1;
  int layer = 0;
  Transform* parent = nullptr;
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};  // local
};

inline Collider& AddCollider(GameObject& o, const PartSettings& part) {
  switch (part.shape) {
    case ColliderKind::Sphere: {
      auto& sphere = o.AddComponent<SphereCollider>();
      sphere.radius = part.radius;
      return sphere;
    }
    case ColliderKind::Capsule: {
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.radius = part.radius;
      capsule.height = part.height;
      capsule.direction = part.direction;
      return capsule;
    }
    case ColliderKind::Box:
      break;
  }
  auto& box = o.AddComponent<BoxCollider>();
  box.size = part.size;
  return box;
}

inline GameObject& MakePart(World& world, const PartSettings& part) {
  GameObject& o = world.CreateObject(part.name, part.parent);
  o.SetActive(false);  // enabled once everything is set
  o.layer = part.layer;
  o.transform().SetPositionAndRotation(part.position, part.rotation);
  o.transform().SetLocalScale(part.scale);
  if (part.body != Body::None) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = part.body == Body::Kinematic;
    rb.useGravity = part.useGravity;
    rb.mass = part.mass;
  }
  AddCollider(o, part).isTrigger = part.trigger;
  o.SetActive(true);
  return o;
}

// One physics step (the fixed step is 0.02 s).
inline void Step(World& world, int steps = 1) {
  for (int i = 0; i < steps; ++i) world.Tick(world.time().fixedDeltaTime);
}

}  // namespace qd::test
