#pragma once
// Colliders: the shapes of scene objects for the simulation, trigger volumes and queries.
//
// A collider belongs to the nearest enabled Rigidbody at or above its object: several
// colliders on a body's object and on its descendants (without a body of their own) form
// one compound body. A collider with no body above it is static. Ragdoll bones carry a
// Rigidbody and a collider each and are held together by joints.
//
// Sizes are in the object's local space and scaled by the transform's lossyScale (a sphere
// by the largest axis, a capsule's radius by the larger of its two cross axes).
// Colliders join the simulation when enabled and leave it when disabled or destroyed.
// Changes to a collider's settings or to its object's scale take effect at the next
// physics step; which body a collider belongs to is settled when a collider or body is
// enabled or disabled (re-parenting alone does not move a collider to another body).
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Rigidbody;
namespace physics_detail {
struct ColliderProxy;
class Scene;
}  // namespace physics_detail

enum class ColliderKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape in its object's local space, before scaling.
struct ColliderShape {
  ColliderKind kind = ColliderKind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};  // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, end to end
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  static constexpr std::string_view TypeName() { return "Collider"; }
  static void DescribeFields(FieldList<Collider>& f);

  // A trigger volume reports overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
  // Overlaps are reported when at least one of the two colliders moves with a Rigidbody.
  bool isTrigger = false;
  Vec3 center{0, 0, 0};

  // The body this collider moves with; null for a static or disabled collider.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  [[nodiscard]] virtual ColliderShape shape() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;

 private:
  friend class physics_detail::Scene;
  physics_detail::ColliderProxy* proxy_ = nullptr;
};

class BoxCollider final : public Collider {
  QD_COMPONENT(BoxCollider)

 public:
  Vec3 size{1, 1, 1};
  static void DescribeFields(FieldList<BoxCollider>& f);
  [[nodiscard]] ColliderShape shape() const override;
};

class SphereCollider final : public Collider {
  QD_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;
  static void DescribeFields(FieldList<SphereCollider>& f);
  [[nodiscard]] ColliderShape shape() const override;
};

class CapsuleCollider final : public Collider {
  QD_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  float height = 2;   // end to end, caps included
  int direction = 1;  // axis in local space: 0 x, 1 y, 2 z
  static void DescribeFields(FieldList<CapsuleCollider>& f);
  [[nodiscard]] ColliderShape shape() const override;
};

}  // namespace qd
