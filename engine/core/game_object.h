#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
// Objects are made and destroyed through the World; destruction is deferred to the end
// of the frame, after which every Ref to the object or its components reads as empty.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/function_ref.h"
#include "engine/core/object.h"

namespace qd {

class Component;
class Transform;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0..31

  [[nodiscard]] Transform& transform() const { return *transform_; }
  [[nodiscard]] World& world() const { return *world_; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active (templates never are).
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
  // Part of a stored template rather than of the running scene.
  [[nodiscard]] bool isTemplate() const { return isTemplate_; }
  [[nodiscard]] bool isDestroyed() const { return destroyed_; }

  template <class T>
  T& AddComponent();
  // First component of class T (or derived), or null.
  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Depth first: this object first, then each child's subtree in child order. Inactive
  // objects (and what is below them) are skipped unless includeInactive.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Nearest ancestor (this object included) holding a T.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Calls the named method on every component of this object whose class declares it.
  // Returns how many were called.
  int SendMessage(std::string_view method) const;

  [[nodiscard]] GameObject* parentObject() const;
  // Visits this object and its descendants depth first; the visitor returns false to stop.
  void VisitTree(bool includeInactive, FunctionRef<bool(const GameObject&)> visit) const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string objectName, bool isTemplate);
  void AttachComponent(std::unique_ptr<Component> component);
  void RefreshHierarchyActive(bool parentActive);

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool building_ = false;  // made by a loader or a copy that has not finished yet
  bool destroyed_ = false;
  bool keepOnLoad_ = false;
  size_t worldIndex_ = 0;  // slot in the world's object list
};

}  // namespace qd
