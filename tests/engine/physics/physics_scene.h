#pragma once
// Small scenes for the physics tests: one call makes an object with a collider and,
// optionally, a body, with every setting in place before the components are enabled.
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace qd::test {

enum class Body { None, Kinematic, Dynamic };

struct PartSpec {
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

inline Collider& AddCollider(GameObject& o, const PartSpec& spec) {
  switch (spec.shape) {
    case ColliderKind::Sphere: {
      auto& sphere = o.AddComponent<SphereCollider>();
      sphere.radius = spec.radius;
      return sphere;
    }
    case ColliderKind::Capsule: {
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.radius = spec.radius;
      capsule.height = spec.height;
      capsule.direction = spec.direction;
      return capsule;
    }
    case ColliderKind::Box:
      break;
  }
  auto& box = o.AddComponent<BoxCollider>();
  box.size = spec.size;
  return box;
}

inline GameObject& MakePart(World& world, const PartSpec& spec) {
  GameObject& o = world.CreateObject(spec.name, spec.parent);
  o.SetActive(false);  // enabled once everything is set
  o.layer = spec.layer;
  o.transform().SetPositionAndRotation(spec.position, spec.rotation);
  o.transform().SetLocalScale(spec.scale);
  if (spec.body != Body::None) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.isKinematic = spec.body == Body::Kinematic;
    rb.useGravity = spec.useGravity;
    rb.mass = spec.mass;
  }
  AddCollider(o, spec).isTrigger = spec.trigger;
  o.SetActive(true);
  return o;
}

// One physics step (the fixed step is 0.02 s).
inline void Step(World& world, int steps = 1) {
  for (int i = 0; i < steps; ++i) world.Tick(world.time().fixedDeltaTime);
}

}  // namespace qd::test
