/*
 * Runs the life of scene objects: creation, copying, enabling, stepping and destruction. objects_
 * owns the objects, while components_, stepping_ and joining_ hold plain pointers that have to be
 * cleared before a component is freed. RefreshComponent runs Awake and OnEnable and queues Start;
 * for objects under construction this waits until FinishBuild. Tick drives the frame in a fixed
 * order, from starts and physics through Update, routines, animation and LateUpdate to drawing.
 * Destroy only queues its target for ProcessDestroys, which Tick calls after drawing, whereas
 * DestroyImmediate acts at once.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/check.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"

namespace qd {
namespace {
World* g_current = nullptr;
}  // namespace

bool World::IsActiveAndEnabled(const Component& c) { return c.isActiveAndEnabled(); }

GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return World::Current().Instantiate(original, position, rotation, parent);
}

// Worlds nest: the new one becomes current and remembers the one before it, which the destructor
// puts back if this world is still current.
World::World() : previousCurrent_(g_current) {
  g_current = this;
  objects_.reserve(256);
  components_.reserve(1024);
  stepping_.reserve(1024);
  joining_.reserve(256);
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
  pendingDestroy_.reserve(64);
  destroyBatch_.reserve(64);
}

World::~World() {
  // Routines go first, then OnDisable runs across all objects before the first OnDestroy, so an
  // OnDestroy hook can still reach the other objects. The systems are released after the objects.
  routines_.Clear();
  // Tear down every object, children before the roots that own their slots.
  for (auto& o : objects_) {
    if (o == nullptr) continue;
    for (auto& c : o->components_) {
      if (c->enabledState_) {
        c->enabledState_ = false;
        c->OnDisable();
      }
    }
  }
  for (auto& o : objects_) {
    if (o == nullptr) continue;
    for (auto& c : o->components_) {
      if (c->awoken_) c->OnDestroy();
    }
  }
  objects_.clear();
  systems_.clear();
  if (g_current == this) g_current = previousCurrent_;
}

World& World::Current() { return *g_current; }
World* World::TryCurrent() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---- objects -------------------------------------------------------------------------

void World::RegisterObject(std::unique_ptr<GameObject> object) {
  object->worldIndex_ = objects_.size();
  objects_.push_back(std::move(object));
}

void World::RegisterComponent(Component& c) {
  c.worldIndex_ = components_.size();
  c.steps_ = c.componentType().steps;
  components_.push_back(&c);
}

// Queues the component instead of inserting it, because a walk over stepping_ may be in progress.
// Components without step bits, already stepping or already queued are left alone, so none is
// listed twice.
void World::JoinSteps(Component& c) {
  if ((c.steps_ & kStepAll) == 0 || c.stepSlot_ != Component::kNotStepping || c.stepPending_) return;
  c.stepPending_ = true;
  joining_.push_back(&c);
}

void World::LeaveSteps(Component& c) {
  if (c.stepSlot_ != Component::kNotStepping) {
    // The slot is emptied, not erased: a running walk keeps its indices, and the stepSlot_ of the
    // others stays right until SettleSteps closes the holes.
    stepping_[c.stepSlot_] = nullptr;
    c.stepSlot_ = Component::kNotStepping;
    steppingHoles_ = true;
  }
  if (c.stepPending_) {
    c.stepPending_ = false;
    joining_.erase(std::find(joining_.begin(), joining_.end(), &c));
  }
}

// Closes the holes and merges the newcomers, so that stepping follows creation order whatever the
// order of enabling. It moves entries, so it runs before a walk begins and not during one.
void World::SettleSteps() {
  if (joining_.empty() && !steppingHoles_) return;
  size_t kept = 0;
  for (Component* c : stepping_) {
    if (c != nullptr) stepping_[kept++] = c;
  }
  stepping_.resize(kept);
  // Both lists in creation order, merged from the back (no second buffer).
  std::sort(joining_.begin(), joining_.end(),
            [](const Component* a, const Component* b) { return a->worldIndex_ < b->worldIndex_; });
  size_t i = kept, j = joining_.size(), k = kept + joining_.size();
  stepping_.resize(k);
  // With world indices 2, 7 in stepping_ and 5, 9 joining, the slots fill from the back with 9, 7,
  // 5, and 2 is already in place. Since k equals i + j throughout, no unread entry is overwritten,
  // and the loop may stop as soon as joining_ is used up.
  while (j > 0) {
    if (i > 0 && stepping_[i - 1]->worldIndex_ > joining_[j - 1]->worldIndex_) {
      stepping_[--k] = stepping_[--i];
    } else {
      stepping_[--k] = joining_[--j];
    }
  }
  for (size_t n = 0; n < stepping_.size(); ++n) {
    stepping_[n]->stepSlot_ = n;
    stepping_[n]->stepPending_ = false;
  }
  joining_.clear();
  steppingHoles_ = false;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), false));
  GameObject& o = *owned;
  o.building_ = building();
  RegisterObject(std::move(owned));
  // Every object made during a build is listed, children included; EndBuild sorts out which ones
  // head a tree.
  if (building()) buildRoots_.push_back(&o);
  if (parent != nullptr) {
    // SetParent refreshes the active state itself, which is why only the branch without a parent
    // does it here.
    o.transform().SetParent(parent, false);
  } else {
    o.RefreshHierarchyActive(true);
  }
  return o;
}

GameObject& World::CreateTemplate(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), true));
  GameObject& o = *owned;
  o.keepOnLoad_ = true;
  RegisterObject(std::move(owned));
  return o;
}

// Brings one component in line with its object's state and its own enabled_ flag. It can be called
// repeatedly: awoken_ and enabledState_ let each hook run only on a real change. Templates and
// objects still being built get no hooks here.
void World::RefreshComponent(Component& c) {
  GameObject& o = *c.gameObject_;
  if (o.building_ || o.isTemplate_) return;
  bool objectActive = o.activeInHierarchy_ && !c.destroyed_;
  if (objectActive && !c.awoken_) {
    // Set before the call, so that a refresh triggered from inside Awake does not run Awake again.
    c.awoken_ = true;
    c.Awake();
    objectActive = o.activeInHierarchy_ && !c.destroyed_;  // Awake may change it
  }
  bool want = objectActive && c.enabled_ && c.awoken_;
  if (want && !c.enabledState_) {
    c.enabledState_ = true;
    // Joined before OnEnable, so that a hook which disables the component again finds it queued
    // and LeaveSteps can take it out.
    JoinSteps(c);
    c.OnEnable();
    // Disabling and enabling before the first Start can queue a component twice; FlushStarts skips
    // the second entry by started_.
    if (!c.started_) pendingStart_.emplace_back(&c);
  } else if (!want && c.enabledState_) {
    c.enabledState_ = false;
    LeaveSteps(c);
    c.OnDisable();
  }
  // The test is on the object, not on enabled_: a component disabled alone keeps its routines
  // here, while an inactive object stops them.
  if (!o.activeInHierarchy_) routines_.StopAllOf(c);
}

void World::BeginBuild() { ++buildDepth_; }

void World::FinishBuild(GameObject& root) {
  // First mark the whole tree built, then run the lifecycle parent first.
  Scratch<GameObject*> scratch;
  std::vector<GameObject*>& order = *scratch;
  root.VisitTree(true, [&order](const GameObject& o) {
    order.push_back(const_cast<GameObject*>(&o));  // NOLINT: visiting our own objects
    return true;
  });
  // The whole tree leaves the building state before any hook runs, so a hook that touches another
  // part of the tree gets normal behaviour from RefreshComponent.
  for (GameObject* o : order) o->building_ = false;
  GameObject* parent = root.parentObject();
  bool parentActive = parent == nullptr || parent->activeInHierarchy_;
  // Hierarchy flags without callbacks, then the callbacks in tree order.
  for (GameObject* o : order) {
    GameObject* p = o->parentObject();
    bool pa = o == &root ? parentActive : (p != nullptr && p->activeInHierarchy_);
    o->activeInHierarchy_ = pa && o->activeSelf_ && !o->isTemplate_;
  }
  for (GameObject* o : order) {
    // By index, and with the size read afresh, because Awake may add components to the object and
    // so move the list.
    for (size_t i = 0; i < o->components_.size(); ++i) RefreshComponent(*o->components_[i]);
  }
}

void World::RejoinBuild(GameObject& root) {
  if (!QD_CHECK(building(), "RejoinBuild outside BeginBuild/EndBuild")) return;
  root.VisitTree(true, [](const GameObject& o) {
    const_cast<GameObject&>(o).building_ = true;  // NOLINT: visiting our own objects
    return true;
  });
  buildRoots_.push_back(&root);
}

void World::EndBuild(GameObject& root) {
  if (buildDepth_ > 0) --buildDepth_;
  buildRoots_.erase(std::remove(buildRoots_.begin(), buildRoots_.end(), &root), buildRoots_.end());
  FinishBuild(root);
}

void World::EndBuild() {
  if (buildDepth_ > 0) --buildDepth_;
  if (buildDepth_ > 0) return;
  // The list is taken over first, so that builds begun by hooks during FinishBuild fill a fresh
  // one.
  std::vector<GameObject*> roots;
  roots.swap(buildRoots_);
  for (GameObject* r : roots) {
    if (r->building_ && r->parentObject() == nullptr) FinishBuild(*r);
  }
  // What is still marked hangs under a parent that was live before the build. Climbing to the
  // highest ancestor still building finishes that subtree once, parent first; its other listed
  // members are then skipped by their cleared flag.
  for (GameObject* r : roots) {
    if (!r->building_) continue;
    GameObject* top = r;
    while (top->parentObject() != nullptr && top->parentObject()->building_) top = top->parentObject();
    FinishBuild(*top);
  }
}

// ---- copies of templates ---------------------------------------------------------------

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

// Copies one setting, descending into arrays and records. A reference to something inside the
// copied tree is redirected to its copy; one that points outside, or is null, is not in the table
// and is carried over as it is.
void CopyFieldValue(const TypeDesc& type, void* dst, const void* src, const RemapTable& remap) {
  switch (type.kind) {
    case FieldKind::ObjectRef: {
      auto* s = static_cast<const Ref<GameObject>*>(src);
      auto* d = static_cast<Ref<GameObject>*>(dst);
      GameObject* target = s->Get();
      auto it = remap.find(target);
      *d = it != remap.end() ? static_cast<GameObject*>(it->second) : target;
      return;
    }
    case FieldKind::ComponentRef: {
      Component* target = type.getComponent(src);
      auto it = remap.find(target);
      type.setComponent(dst, it != remap.end() ? static_cast<Component*>(it->second) : target);
      return;
    }
    case FieldKind::Array: {
      size_t n = type.size(src);
      type.resize(dst, n);
      for (size_t i = 0; i < n; ++i) {
        CopyFieldValue(*type.element, type.at(dst, i), type.at(const_cast<void*>(src), i), remap);  // NOLINT
      }
      return;
    }
    case FieldKind::Record:
      for (const FieldDesc& f : type.fields) {
        CopyFieldValue(*f.type, f.access(dst), f.access(const_cast<void*>(src)), remap);  // NOLINT
      }
      return;
    default:
      type.copy(dst, src);
      return;
  }
}

struct ClonePair {
  const Component* from;
  Component* to;
};

}  // namespace

// Builds the copy in two passes, since a setting may refer to an object that comes later in the
// tree: the table has to be complete before any field is copied. Null position and rotation mean
// that the original's local placement is kept.
GameObject& World::InstantiateAt(const GameObject& original, Transform* parent, const Vec3* position,
                                 const Quat* rotation) {
  BeginBuild();
  RemapTable remap;
  std::vector<ClonePair> pairs;
  // Structure first: objects, transforms and components, mirrored.
  std::function<GameObject&(const GameObject&, Transform*)> copyTree = [&](const GameObject& from,
                                                                          Transform* under) -> GameObject& {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, from.name, false));
    GameObject& to = *owned;
    // Keeps RefreshComponent from running hooks while settings are missing, also when components
    // are added or the root is given its parent.
    to.building_ = true;
    to.tag = from.tag;
    to.layer = from.layer;
    to.activeSelf_ = from.activeSelf_;
    RegisterObject(std::move(owned));
    remap[&from] = &to;
    remap[&from.transform()] = &to.transform();
    Transform& tt = to.transform();
    const Transform& ft = from.transform();
    if (under != nullptr) {
      // Linked directly instead of through SetParent, which would refresh state and placement at
      // each level; the local values written next therefore need dirty_ set by hand.
      tt.parent_ = under;
      under->children_.push_back(&tt);
    }
    tt.localPosition_ = ft.localPosition_;
    tt.localRotation_ = ft.localRotation_;
    tt.localScale_ = ft.localScale_;
    tt.dirty_ = true;
    for (size_t i = 1; i < from.components_.size(); ++i) {  // 0 is the transform
      const Component& fc = *from.components_[i];
      if (fc.destroyed_) continue;
      Component& tc = fc.componentType().add(to);
      tc.enabled_ = fc.enabled_;
      tc.contentPlace_ = fc.contentPlace_;
      remap[&fc] = &tc;
      pairs.push_back({&fc, &tc});
    }
    for (Transform* child : ft.children_) copyTree(child->gameObject(), &tt);
    return to;
  };
  // Copied without a parent and attached afterwards, so a parent that lies inside the original
  // does not get the copy into the walk.
  GameObject& root = copyTree(original, nullptr);
  // Then settings, with references inside the tree pointing at the copies.
  for (const ClonePair& p : pairs) {
    const ComponentType& type = p.from->componentType();
    void* to = type.fieldOwner(*p.to);
    void* from = type.fieldOwner(const_cast<Component&>(*p.from));  // NOLINT: read only
    for (const FieldDesc& f : type.fields) CopyFieldValue(*f.type, f.access(to), f.access(from), remap);
  }
  if (position != nullptr) {
    root.transform().SetPositionAndRotation(*position, *rotation);
    // World scale is kept as well: an original of scale 1 placed under a parent of scale 2 gets
    // local scale 0.5. Without a position it would keep local scale 1 and appear at 2.
    if (parent != nullptr) root.transform().SetParent(parent, true);
  } else if (parent != nullptr) {
    root.transform().SetParent(parent, false);  // local values kept under the new parent
  }
  --buildDepth_;
  if (building()) {
    buildRoots_.push_back(&root);  // an enclosing build finishes it
  } else {
    // Outside a build the copy is live when the caller gets it: Awake and OnEnable have run for
    // its active parts, and Start follows at the next FlushStarts.
    FinishBuild(root);
  }
  return root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateAt(original, parent, nullptr, nullptr);
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return InstantiateAt(original, parent, &position, &rotation);
}

// ---- destruction -----------------------------------------------------------------------

void World::Destroy(GameObject& object, float delaySec) {
  if (object.destroyed_) return;
  if (delaySec > 0) {
    // The due moment is in scaled time: 2 seconds asked for at time 10 fall due at 12, which takes
    // 4 real seconds at time scale 0.5 and does not come while the scale is 0.
    delayedDestroy_.push_back({Ref<GameObject>(object), time_.time + static_cast<double>(delaySec)});
    return;
  }
  pendingDestroy_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  if (!QD_CHECK(&component != &component.gameObject().transform(),
                "destroying the transform is not permitted; destroy the object instead")) {
    return;
  }
  pendingComponentDestroy_.emplace_back(&component);
}

// Takes a whole tree down in phases: mark everything, tell the systems, disable, run OnDestroy,
// unlink, free. Each phase covers the full tree before the next starts, so hooks still find their
// relatives in memory. The emptied list slots stay until CompactLists, which keeps the other
// worldIndex_ values correct meanwhile.
void World::DestroyTreeNow(GameObject& object) {
  Scratch<GameObject*> scratch;
  std::vector<GameObject*>& order = *scratch;
  object.VisitTree(true, [&order](const GameObject& o) {
    order.push_back(const_cast<GameObject*>(&o));  // NOLINT: our own objects
    return true;
  });
  for (GameObject* o : order) {
    o->destroyed_ = true;
    for (auto& c : o->components_) c->destroyed_ = true;
  }
  ForEachSystem([&](WorldSystem& sys) {
    for (GameObject* o : order) sys.ObjectDestroyed(*o);
  });
  for (GameObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.enabledState_) {
        c.enabledState_ = false;
        LeaveSteps(c);
        c.OnDisable();
      }
      routines_.StopAllOf(c);
    }
  }
  for (GameObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.OnDestroy();
      // Stopped a second time to catch routines that a hook started after the first stop.
      routines_.StopAllOf(c);
    }
  }
  // Only the top needs unlinking, so that its surviving parent keeps no pointer to it; the links
  // below vanish with the tree.
  object.transform().DetachFromParent();
  for (GameObject* o : order) {
    for (auto& c : o->components_) components_[c->worldIndex_] = nullptr;
  }
  // Children first: a parent's transform list is gone with the parent.
  for (size_t i = order.size(); i-- > 0;) objects_[order[i]->worldIndex_].reset();
  listsDirty_ = true;
}

void World::DestroyImmediate(GameObject& object) {
  DestroyTreeNow(object);
  CompactLists();
}

// Moves the delayed requests that are due into the queue, then empties both queues. Components go
// before objects in each round, and the lists are compacted once at the end.
void World::ProcessDestroys() {
  for (size_t i = 0; i < delayedDestroy_.size();) {
    // The object died in some other way before its time came.
    if (!delayedDestroy_[i].object) {
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (time_.time + 1e-6 >= delayedDestroy_[i].at) {
      pendingDestroy_.push_back(delayedDestroy_[i].object);
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy hooks may destroy more; loop until nothing is owed.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
      Component* c = pendingComponentDestroy_[i].Get();
      // Already gone, or part of an object whose destruction takes care of it.
      if (c == nullptr || c->gameObject().destroyed_) continue;
      c->destroyed_ = true;
      if (c->enabledState_) {
        c->enabledState_ = false;
        LeaveSteps(*c);
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      routines_.StopAllOf(*c);
      components_[c->worldIndex_] = nullptr;
      auto& list = c->gameObject().components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
      listsDirty_ = true;
    }
    pendingComponentDestroy_.clear();
    // The two lists trade places, so both keep their capacity.
    destroyBatch_.swap(pendingDestroy_);
    // Hooks add to pendingDestroy_, not to the batch being walked; the outer loop picks them up.
    // An object queued twice, or gone with its parent, is skipped by the test below.
    for (Ref<GameObject>& r : destroyBatch_) {
      if (GameObject* o = r.Get(); o != nullptr && !o->destroyed_) DestroyTreeNow(*o);
    }
    destroyBatch_.clear();
  }
  if (listsDirty_) CompactLists();
}

// Removal keeps the relative order, so the new worldIndex_ values still rank components by
// creation, which the merge in SettleSteps needs.
void World::CompactLists() {
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
  listsDirty_ = false;
}

// Roots are collected first because hooks may change objects_ during destruction. Only the root's
// keepOnLoad_ counts, which is why DontDestroyOnLoad marks the root of the object it is given.
void World::DestroySceneObjects() {
  std::vector<GameObject*> roots;
  for (auto& o : objects_) {
    if (o != nullptr && !o->keepOnLoad_ && o->parentObject() == nullptr) roots.push_back(o.get());
  }
  for (GameObject* r : roots) DestroyTreeNow(*r);
  CompactLists();
}

void World::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().keepOnLoad_ = true; }

// Searches all objects in creation order and returns the first active match; inactive objects are
// passed over.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o != nullptr && o->activeInHierarchy_ && o->tag == tag) return o.get();
  }
  return nullptr;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o != nullptr && o->activeInHierarchy_ && o->name == name) return o.get();
  }
  return nullptr;
}

// ---- the frame -------------------------------------------------------------------------

void World::FlushStarts() {
  while (!pendingStart_.empty()) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (Ref<Component>& r : startBatch_) {
      Component* c = r.Get();
      if (c == nullptr || c->started_ || !c->enabledState_) continue;
      c->started_ = true;
      c->Start();
    }
    startBatch_.clear();
  }
}

// By index: a system may be added (lazily, by a component) while the systems run.
template <class F>
void World::ForEachSystem(F&& call) {
  for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i].system);
}

template <class F>
void World::ForEachStepping(uint8_t step, F&& call) {
  SettleSteps();
  const size_t count = stepping_.size();  // enabled meanwhile: from the next walk
  for (size_t i = 0; i < count; ++i) {
    Component* c = stepping_[i];
    // A component that was disabled or destroyed earlier in this walk has left an empty slot here.
    if (c != nullptr && c->started_ && (c->steps_ & step) != 0) call(*c);
  }
}

void World::Tick(float realDeltaSec) {
  MakeCurrent();
  // The cap limits how far one slow frame can advance the world: with the default maximum of a
  // third of a second, a 2 second stall counts as 0.333, or 16 physics steps of 0.02 instead of
  // 100.
  float real = std::clamp(realDeltaSec, 0.0f, time_.maximumDeltaTime);
  float scaled = real * time_.timeScale;
  time_.unscaledDeltaTime = real;
  time_.deltaTime = scaled;
  time_.unscaledTime += static_cast<double>(real);
  time_.time += static_cast<double>(scaled);
  time_.inFrame = true;

  FlushStarts();
  // 1. physics steps
  fixedAccumulator_ += static_cast<double>(scaled);
  const double step = static_cast<double>(time_.fixedDeltaTime);
  // Time left over carries into the next frame: frames of 0.05 with a step of 0.02 give two steps,
  // then three. The small tolerance keeps rounding from delaying a step that is due, and a step of
  // zero would otherwise loop forever.
  while (step > 0 && fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    // Components enabled in one physics step get their Start before the next one.
    FlushStarts();
    ForEachStepping(kStepFixed, [](Component& c) { c.FixedUpdate(); });
    ForEachSystem([&](WorldSystem& sys) { sys.FixedStep(time_.fixedDeltaTime); });
    time_.inFixedStep = false;
  }
  // 2. input was fed before the frame: who owns the press; 3. frame step
  ForEachSystem([&](WorldSystem& sys) { sys.InputStep(input_); });
  // Lets components enabled during physics or input start in time for this frame's Update.
  FlushStarts();
  ForEachStepping(kStepFrame, [](Component& c) { c.Update(); });
  // 4. timed routines
  routines_.ResumeDue(time_.time, time_.unscaledTime, time_.frameCount);
  // 5. tweens, 6. animation
  ForEachSystem([&](WorldSystem& sys) { sys.TweenStep(scaled, real); });
  ForEachSystem([&](WorldSystem& sys) { sys.AnimationStep(scaled); });
  // 7. after-animation step
  ForEachStepping(kStepLate, [](Component& c) { c.LateUpdate(); });
  // 8. drawing, then deferred destruction
  ForEachSystem([&](WorldSystem& sys) { sys.Render(); });
  // After drawing, so an object passed to Destroy during the frame still takes part in the rest of
  // it.
  ProcessDestroys();
  input_.EndFrame();
  time_.inFrame = false;
  ++time_.frameCount;
}

}  // namespace qd
