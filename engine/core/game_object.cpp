/*
 * Builds scene objects around a transform, attaches components and carries active state down the
 * tree. Components are owned by components_, while the world is told of each one and asked to
 * refresh it when its object's state changes. SetActive changes one object's own flag, then
 * RefreshHierarchyActive recomputes the combined flag for it and its descendants.
 */
#include "engine/core/game_object.h"

#include "engine/core/component.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {

GameObject::GameObject(World& world, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), world_(&world), isTemplate_(isTemplate) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  // Set before registering, so the world never receives a component without an object.
  t->gameObject_ = this;
  components_.push_back(std::move(t));
  world_->RegisterComponent(*transform_);
}

GameObject::~GameObject() = default;

GameObject* GameObject::parentObject() const {
  Transform* p = transform_->parent();
  return p != nullptr ? &p->gameObject() : nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
  world_->RefreshComponent(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* parent = parentObject();
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshHierarchyActive(parent == nullptr || parent->activeInHierarchy_);
}

void GameObject::RefreshHierarchyActive(bool parentActive) {
  // Switching off a parent gives an active child false && true = false, but leaves its activeSelf_
  // true, so it returns with the parent.
  bool now = parentActive && activeSelf_ && !isTemplate_;
  bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  if (changed) {
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) world_->RefreshComponent(*components_[i]);
  }
  const auto& kids = transform_->children();
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject().RefreshHierarchyActive(activeInHierarchy_);
}

int GameObject::SendMessage(std::string_view method) const {
  int called = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (c.componentType().Invoke(c, method)) ++called;
  }
  return called;
}

void GameObject::VisitTree(bool includeInactive, FunctionRef<bool(const GameObject&)> visit) const {
  // Depth first with an explicit stack so deep rigs cannot overflow.
  Scratch<const GameObject*> scratch;
  std::vector<const GameObject*>& stack = *scratch;
  stack.push_back(this);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    // Its children are never pushed, so the whole subtree is skipped.
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (!visit(*o)) return;
    const auto& kids = o->transform_->children();
    // Pushed last to first because the stack pops the newest: children A, B go in as B, A, and A's
    // subtree is finished before B.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(&kids[i]->gameObject());
  }
}

}  // namespace qd
