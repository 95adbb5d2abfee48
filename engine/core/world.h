#pragma once
// The world: every scene object of the running game, the frame loop, time, input and the
// timed routines. Engine subsystems (physics, tweens, animation, rendering) plug in as
// WorldSystems and are called at their place in the frame:
//
//   1. physics steps: while a fixed step is owed: components' FixedUpdate, then each
//      system's FixedStep (simulation, trigger callbacks)
//   2. input for this frame (fed before Tick): each system's InputStep settles who owns
//      the pointer's press (see Input)
//   3. components' Update
//   4. timed routines resume
//   5. systems' TweenStep (scaled and real delta)
//   6. systems' AnimationStep
//   7. components' LateUpdate
//   8. systems' Render, then deferred destruction
//
// A frame in steady play never allocates: the lists here only grow.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/core_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/math/math_fwd.h"

namespace qd {

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FixedStep(float /*fixedDeltaSec*/) {}
  // Before the frame step, with this frame's input fed: claims presses for the interface.
  virtual void InputStep(Input& /*input*/) {}
  virtual void TweenStep(float /*scaledDeltaSec*/, float /*realDeltaSec*/) {}
  virtual void AnimationStep(float /*scaledDeltaSec*/) {}
  virtual void Render() {}
  // Called before an object's components are destroyed (for systems that keep lists).
  virtual void ObjectDestroyed(GameObject& /*object*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that static helpers (Time, Instantiate, FindObjectOfType) use: the newest
  // one alive unless another was made current.
  [[nodiscard]] static World& Current();
  [[nodiscard]] static World* TryCurrent();
  void MakeCurrent();

  // ---- objects -------------------------------------------------------------------
  // A new active object; its components run awake and enable as they are added.
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // A stored template: never active, never updated; copies are made with Instantiate.
  GameObject& CreateTemplate(std::string name);
  // A copy of `original` and its whole tree, settings copied and references inside the
  // tree pointing at the copies. Awake and enable run for its active parts before this
  // returns; start comes before the next frame step.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // Loaders: objects made between BeginBuild and EndBuild(root) stay quiet until the
  // whole tree exists; EndBuild runs awake and enable for the active parts.
  void BeginBuild();
  void EndBuild(GameObject& root);
  void EndBuild();  // for a build that made several roots (a scene)
  // Loaders, inside a build: a tree finished earlier under a template (quiet there, as a
  // template's parts are) goes quiet as if just made, to wake whole at EndBuild once it
  // has been moved out of the template.
  void RejoinBuild(GameObject& root);

  // Destroyed at the end of the frame, or after delaySec of scaled time.
  void Destroy(GameObject& object, float delaySec = 0);
  void Destroy(Component& component);
  // At once (for tools and tear-down; never during a frame's component calls).
  void DestroyImmediate(GameObject& object);
  // Scene switch: destroys every scene object not kept across loads.
  void DestroySceneObjects();
  void DontDestroyOnLoad(GameObject& object);

  template <class T>
  [[nodiscard]] T* FindObjectOfType() const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const;
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] GameObject* Find(std::string_view name) const;
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- the frame -----------------------------------------------------------------
  void Tick(float realDeltaSec);
  [[nodiscard]] TimeState& time() { return time_; }
  [[nodiscard]] const TimeState& time() const { return time_; }
  [[nodiscard]] Input& input() { return input_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }
  // The game asks to end the run (the back key on the start screen); the app's loop ends
  // after the current frame, as when the window is closed.
  void RequestQuit() { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }

  // ---- systems ---------------------------------------------------------------------
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back({std::type_index(typeid(T)), std::move(system)});
    return ref;
  }
  template <class T>
  [[nodiscard]] T* GetSystem() const {
    for (const auto& s : systems_) {
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    }
    return nullptr;
  }

  // Internal: lifecycle bookkeeping used by GameObject and Component.
  void RefreshComponent(Component& c);
  void RegisterComponent(Component& c);
  void RegisterObject(std::unique_ptr<GameObject> object);
  [[nodiscard]] bool building() const { return buildDepth_ > 0; }

 private:
  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<WorldSystem> system;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };

  GameObject& InstantiateAt(const GameObject& original, Transform* parent, const Vec3* position,
                           const Quat* rotation);
  void FlushStarts();
  void ProcessDestroys();
  void DestroyTreeNow(GameObject& object);
  void FinishBuild(GameObject& root);
  void CompactLists();
  // The enabled components with a step of their own, in creation order: the frame walks
  // these, so its cost follows what is shown, not every object of the course.
  void JoinSteps(Component& c);
  void LeaveSteps(Component& c);
  void SettleSteps();
  template <class F>
  void ForEachStepping(uint8_t step, F&& call);
  template <class F>
  void ForEachSystem(F&& call);
  // For the finders above, which are written here without Component's class.
  [[nodiscard]] static bool IsActiveAndEnabled(const Component& c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> stepping_;  // holes (null) until settled
  std::vector<Component*> joining_;   // enabled since the last settling
  bool steppingHoles_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> startBatch_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<GameObject>> destroyBatch_;  // the destroys being done now
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<GameObject*> buildRoots_;
  std::vector<SystemEntry> systems_;
  RoutineScheduler routines_;
  TimeState time_;
  Input input_;
  double fixedAccumulator_ = 0;
  int buildDepth_ = 0;
  bool listsDirty_ = false;
  bool quitRequested_ = false;
  World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindObjectOfType() const {
  for (Component* c : components_) {
    if (c == nullptr || !IsActiveAndEnabled(*c)) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out) const {
  for (Component* c : components_) {
    if (c == nullptr || !IsActiveAndEnabled(*c)) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

// Static helpers on the current world, as game code uses them.
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return World::Current().Instantiate(original, parent);
}
GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
inline void Destroy(GameObject& object, float delaySec = 0) { World::Current().Destroy(object, delaySec); }
template <class T>
[[nodiscard]] T* FindObjectOfType() {
  return World::Current().FindObjectOfType<T>();
}
[[nodiscard]] inline Input& CurrentInput() { return World::Current().input(); }

}  // namespace qd
