// Trigger volumes: the overlapping pairs of this step against those of the last, and the
// callbacks for the difference. Callbacks run on a snapshot of events holding references,
// so a callback may activate, deactivate or destroy anything.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/internal/scene.h"

namespace qd::physics_detail {
namespace {

bool IsTriggerObject(const btCollisionObject* object) {
  return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool KeyLess(uint64_t a1, uint64_t a2, uint64_t b1, uint64_t b2) { return a1 != b1 ? a1 < b1 : a2 < b2; }

}  // namespace

ColliderProxy* Scene::ColliderAt(const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex() == kTagCollider) return static_cast<ColliderProxy*>(object->getUserPointer());
  if (object->getUserIndex() != kTagBody) return nullptr;
  auto* b = static_cast<BodyProxy*>(object->getUserPointer());
  if (b->compound) {
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<size_t>(childIndex)];
  }
  return b->solids.empty() ? nullptr : b->solids.front();
}

void Scene::CollectOverlaps() {
  current_.clear();
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) continue;
    // One manifold is one collider pair (a compound has one per child).
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& point = m->getContactPoint(p);
      if (point.getDistance() > 0) continue;  // near, not overlapping
      ColliderProxy* a = ColliderAt(o0, point.m_index0);
      ColliderProxy* b = ColliderAt(o1, point.m_index1);
      if (a == nullptr || b == nullptr || a == b) break;
      if (b->serial < a->serial) std::swap(a, b);
      current_.push_back({a->serial, b->serial, a, b});
      break;
    }
  }
  std::sort(current_.begin(), current_.end(),
            [](const Overlap& x, const Overlap& y) { return KeyLess(x.first, x.second, y.first, y.second); });
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const Overlap& x, const Overlap& y) { return x.first == y.first && x.second == y.second; }),
                 current_.end());

  // Both lists are sorted: one merge gives the exits, stays and enters.
  events_.clear();
  auto push = [this](TriggerEvent kind, const Overlap& o) {
    bool aFirst = o.a->isTrigger || !o.b->isTrigger;  // the trigger's side is told first
    ColliderProxy* trigger = aFirst ? o.a : o.b;
    ColliderProxy* other = aFirst ? o.b : o.a;
    events_.push_back({kind, Ref<Collider>(trigger->collider), Ref<Collider>(other->collider)});
  };
  size_t i = 0;
  size_t j = 0;
  while (i < overlaps_.size() || j < current_.size()) {
    if (j == current_.size() ||
        (i < overlaps_.size() && KeyLess(overlaps_[i].first, overlaps_[i].second, current_[j].first, current_[j].second))) {
      push(TriggerEvent::Exit, overlaps_[i++]);
    } else if (i == overlaps_.size() ||
               KeyLess(current_[j].first, current_[j].second, overlaps_[i].first, overlaps_[i].second)) {
      push(TriggerEvent::Enter, current_[j++]);
    } else {
      push(TriggerEvent::Stay, current_[j]);
      ++i;
      ++j;
    }
  }
  overlaps_.swap(current_);
}

void Scene::ForgetOverlapsOf(const ColliderProxy& c) {
  auto involves = [&c](const Overlap& o) { return o.a == &c || o.b == &c; };
  overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(), involves), overlaps_.end());
}

namespace {

void Tell(const Ref<GameObject>& receiver, int kind, const Ref<Collider>& other) {
  // Index loop with references checked each time: a callback may add components, or
  // deactivate or destroy either side.
  for (size_t i = 0;; ++i) {
    GameObject* object = receiver.Get();
    Collider* collider = other.Get();
    if (object == nullptr || collider == nullptr || i >= object->components().size()) return;
    Component& c = *object->components()[i];
    if (!c.isActiveAndEnabled()) continue;
    if (kind == 0) {
      c.OnTriggerEnter(*collider);
    } else if (kind == 1) {
      c.OnTriggerStay(*collider);
    } else {
      c.OnTriggerExit(*collider);
    }
  }
}

}  // namespace

void Scene::DispatchTriggerEvents() {
  // events_ is not touched by callbacks: a step never runs inside one.
  for (size_t e = 0; e < events_.size(); ++e) {
    const PendingEvent event = events_[e];
    Collider* trigger = event.trigger.Get();
    Collider* other = event.other.Get();
    // A pair whose collider was switched off by an earlier callback is not reported.
    if (trigger == nullptr || other == nullptr || !trigger->isActiveAndEnabled() || !other->isActiveAndEnabled()) {
      continue;
    }
    int kind = static_cast<int>(event.kind);
    Tell(Ref<GameObject>(trigger->gameObject()), kind, event.other);
    Tell(Ref<GameObject>(other->gameObject()), kind, event.trigger);
  }
  events_.clear();
}

}  // namespace qd::physics_detail
