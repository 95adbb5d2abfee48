#include "engine/core/object.h"

#include <vector>

namespace qd {
namespace {

struct Slot {
  uint32_t generation = 1;
  bool alive = false;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays unused
  std::vector<uint32_t> freeList;
  uint32_t live = 0;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& t = Table();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    // Room for every slot to come free: a course destroyed at the end of a level then
    // takes nothing from the heap (making objects does anyway).
    if (t.freeList.capacity() < t.slots.capacity()) t.freeList.reserve(t.slots.capacity());
  }
  t.slots[index].alive = true;
  ++t.live;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[id_.index];
  s.alive = false;
  // Makes ids already handed out stale before the slot is reused: after the object with id {5, 1}
  // dies, the next one there gets {5, 2}.
  ++s.generation;
  --t.live;
  t.freeList.push_back(id_.index);
}

bool detail::IsAlive(ObjectId id) {
  const SlotTable& t = Table();
  if (id.index == 0 || id.index >= t.slots.size()) return false;
  const Slot& s = t.slots[id.index];
  return s.alive && s.generation == id.generation;
}

uint32_t LiveObjectCount() { return Table().live; }

}  // namespace qd
