#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World values are cached and recomputed when the object or an ancestor moves.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class Transform final : public Component {
  QD_COMPONENT(Transform)

 public:
  // World space.
  [[nodiscard]] Vec3 position() const;
  void SetPosition(Vec3 p);
  [[nodiscard]] Quat rotation() const;
  void SetRotation(Quat q);
  void SetPositionAndRotation(Vec3 p, Quat q);
  // Euler angles in degrees, each read back in [0, 360).
  [[nodiscard]] Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  [[nodiscard]] Vec3 lossyScale() const;

  // Parent space.
  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  [[nodiscard]] Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  [[nodiscard]] Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  [[nodiscard]] Vec3 forward() const { return rotation() * vec3::forward; }
  [[nodiscard]] Vec3 right() const { return rotation() * vec3::right; }
  [[nodiscard]] Vec3 up() const { return rotation() * vec3::up; }

  // Turns the forward axis to the point; `worldUp` keeps the roll.
  void LookAt(Vec3 target, Vec3 worldUp = vec3::up);
  void LookAt(const Transform& target, Vec3 worldUp = vec3::up) { LookAt(target.position(), worldUp); }
  // Rotates by Euler degrees in the object's own frame.
  void Rotate(Vec3 eulerDegrees);
  void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }

  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
  [[nodiscard]] Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  [[nodiscard]] Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
  [[nodiscard]] const Mat4& localToWorldMatrix() const;

  // Hierarchy.
  [[nodiscard]] Transform* parent() const { return parent_; }
  // Keeps the world placement unless worldPositionStays is false (then the local values stay).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  // index from 0 to childCount() - 1; any other stops the program (there is no child to give).
  [[nodiscard]] Transform& GetChild(int index) const;
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  // Room for `count` children without growing the list, for an object that takes
  // children in play (an effect moved under the part it marks).
  void ReserveChildren(size_t count) { children_.reserve(count); }
  [[nodiscard]] int GetSiblingIndex() const;
  // A descendant by slash-separated names ("Body/Head"), or null.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
  [[nodiscard]] Transform& root();

  // Moves the world placement cache up to date (const: the cache is mutable).
  void UpdateWorldCache() const;

 private:
  void MarkDirty();
  void DetachFromParent();

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable bool dirty_ = true;
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable Mat4 localToWorld_{1.0f};
  friend class World;
  friend class GameObject;
};

}  // namespace qd
