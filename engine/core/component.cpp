/*
 * Implements the parts of components that need the complete world and scene object, plus the name
 * registry of component classes. Enabling and coroutine calls are forwarded to the world reached
 * through the owning object, so they need a component that is already attached. Registered classes
 * are kept as pointers and found by name.
 */
#include "engine/core/component.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again stops here, so the world is told only of real changes.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().RefreshComponent(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // On an inactive object the scheduler is never asked, and the caller gets a default handle.
  if (!gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + gameObject_->name + "' is inactive!");
    return {};
  }
  return world().routines().Start(*this, std::move(routine));
}

std::string ContentPlaceOf(const Component& component, std::string_view field) {
  const ContentPlace* place = component.contentPlace();
  if (place == nullptr) return {};
  std::string text = place->file + ": " + place->pointer;
  if (!field.empty()) (text += '/') += field;
  return text + ": ";
}

void Component::StopCoroutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllCoroutines() { world().routines().StopAllOf(*this); }

bool ComponentType::Invoke(Component& c, std::string_view method) const {
  for (const auto& [methodName, call] : methods) {
    if (methodName == method) {
      // The method wrappers take a void pointer to the concrete class, whose address may differ
      // from that of its Component base, hence the conversion.
      call(fieldOwner(c));
      return true;
    }
  }
  return false;
}

const FieldDesc* ComponentType::FindField(std::string_view field) const {
  for (const FieldDesc& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

namespace {
// Built on first use, so registering from another file's static initialiser works. Keys view each
// type's own name, so a registered type must outlive the map.
std::unordered_map<std::string_view, const ComponentType*>& Registry() {
  static std::unordered_map<std::string_view, const ComponentType*> registry;
  return registry;
}
}  // namespace

void detail::RegisterComponentType(const ComponentType& type) { Registry()[type.name] = &type; }

const ComponentType* FindComponentType(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> RegisteredComponentTypes() {
  std::vector<const ComponentType*> types;
  types.reserve(Registry().size());
  for (const auto& [name, type] : Registry()) types.push_back(type);
  // The hash map has no dependable order; sorting by name makes the result repeatable.
  std::sort(types.begin(), types.end(),
            [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
  return types;
}

}  // namespace qd
