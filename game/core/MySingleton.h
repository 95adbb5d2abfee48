#pragma once
// Scene singletons: a component class T deriving from MySingleton<T> is found through
// T::Instance(), looked up in the scene on first use and cached; a cached object that
// has been destroyed (or belonged to an unloaded scene) counts as empty and is looked
// up again. `Base` is the component class T extends (Component, or a class of game/core
// through which lower folders know it, as PlayerCtrl is a PlayerBody).
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace qd {

template <class T, class Base = Component>
class MySingleton : public Base {
 public:
  // The scene's instance of T, or null (with an error logged) when there is none.
  [[nodiscard]] static T* Instance() {
    if (T* cached = instance.Get()) return cached;
    World* world = World::TryCurrent();
    instance = world != nullptr ? world->FindObjectOfType<T>() : nullptr;
    if (!instance) {
      Log::Error("An instance of " + std::string(T::TypeName()) + " is needed in the scene, but there is none.");
    }
    return instance.Get();
  }
  // The same, quietly null where the scene has none (for callers that do without).
  [[nodiscard]] static T* InstanceIfAny() {
    if (T* cached = instance.Get()) return cached;
    World* world = World::TryCurrent();
    instance = world != nullptr ? world->FindObjectOfType<T>() : nullptr;
    return instance.Get();
  }

 protected:
  static inline Ref<T> instance;
};

}  // namespace qd
