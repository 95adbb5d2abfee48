/*
 * Keeps each object's placement as local values and derives the world values from them on demand.
 * Setters write a local value and mark the subtree stale through MarkDirty; world readers go
 * through UpdateWorldCache, which brings the ancestors up to date before the transform itself.
 * World-space setters convert into the parent's space and end in the local setters, so the local
 * values remain the single source. SetParent relinks the child lists and, unless told otherwise,
 * recomputes the local values so that the object stays where it was.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/game_object.h"

namespace qd {

void Transform::MarkDirty() {
  if (dirty_) return;  // descendants of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorldCache() const {
  // Ancestors are refreshed before this transform, so a clean transform has only clean ancestors;
  // the early return in MarkDirty rests on that.
  if (!dirty_) return;
  if (parent_ != nullptr) {
    parent_->UpdateWorldCache();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // Scales multiply axis by axis without regard to rotation, so skew under a rotated, unevenly
    // scaled parent is not represented.
    worldScale_ = parent_->worldScale_ * localScale_;
    // With an unrotated parent at x = 10 and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  Mat4 m = glm::mat4_cast(worldRotation_);
  m[0] *= worldScale_.x;
  m[1] *= worldScale_.y;
  m[2] *= worldScale_.z;
  m[3] = Vec4(worldPosition_, 1.0f);
  localToWorld_ = m;
  dirty_ = false;
}

Vec3 Transform::position() const {
  UpdateWorldCache();
  return worldPosition_;
}

Quat Transform::rotation() const {
  UpdateWorldCache();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  UpdateWorldCache();
  return worldScale_;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorldCache();
  return localToWorld_;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
  if (parent_ == nullptr) {
    SetLocalPosition(p);
    return;
  }
  parent_->UpdateWorldCache();
  Vec3 rel = glm::inverse(parent_->worldRotation_) * (p - parent_->worldPosition_);
  Vec3 s = parent_->worldScale_;
  // An axis the parent scales to zero cannot be inverted; its local value becomes 0 instead of
  // infinity.
  SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void Transform::SetRotation(Quat q) {
  if (parent_ == nullptr) {
    SetLocalRotation(q);
    return;
  }
  SetLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // At practically the same point there is no direction to face, so the rotation is kept.
  if (glm::length(dir) < 1e-7f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees)); }

Vec3 Transform::TransformPoint(Vec3 local) const {
  UpdateWorldCache();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  UpdateWorldCache();
  Vec3 rel = glm::inverse(worldRotation_) * (world - worldPosition_);
  Vec3 s = worldScale_;
  return {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void Transform::DetachFromParent() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself too, so both itself and its descendants are refused; a
  // loop would make the walks up the parents endless.
  if (!QD_CHECK(newParent == nullptr || !newParent->IsChildOf(*this),
                "SetParent would make '" + gameObject().name + "' its own ancestor; the parent is kept")) {
    return;
  }
  // Read through the old parent, before the links change.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent != nullptr) newParent->children_.push_back(this);
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
    if (newParent != nullptr) {
      Vec3 ps = newParent->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes a local 3; on a zero axis the world
      // number is stored undivided.
      SetLocalScale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z});
    } else {
      SetLocalScale(s);
    }
  }
  GameObject& self = gameObject();
  self.RefreshHierarchyActive(newParent == nullptr || newParent->gameObject().activeInHierarchy());
}

Transform& Transform::GetChild(int index) const {
  QD_CHECK_OR_STOP(index >= 0 && static_cast<size_t>(index) < children_.size(), "GetChild: no child at that index");
  return *children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// For "Body/Head" the first round matches "Body" and the second "Head" among its children. The
// first child of a name wins, with no return to a later namesake, and an empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);  // NOLINT: the hierarchy is reachable mutable anyway
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

}  // namespace qd
