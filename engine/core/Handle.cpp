/*
 * Hands out slots of the process-wide table and takes them back for reuse. A released slot gets
 * its new generation before it joins the free list, so when acquire hands it out again, Refs to
 * its former owner no longer match.
 */
#include "engine/core/Handle.h"

namespace engine::detail {

std::vector<HandleSlot>& HandleTable::table() {
  static std::vector<HandleSlot> slots(1);  // slot 0 is never handed out
  return slots;
}

std::vector<uint32_t>& HandleTable::freeList() {
  static std::vector<uint32_t> free;
  return free;
}

uint32_t HandleTable::acquire(Object* target) {
  auto& slots = table();
  auto& free = freeList();
  if (!free.empty()) {
    uint32_t s = free.back();
    free.pop_back();
    slots[s].target = target;
    return s;
  }
  slots.push_back({target, 1});
  return static_cast<uint32_t>(slots.size() - 1);
}

void HandleTable::release(uint32_t slot) {
  auto& s = table()[slot];
  s.target = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 is the empty Ref's
  freeList().push_back(slot);
}

// Slot 0 never holds an object, so 5 slots with 1 free mean 3 live objects.
size_t HandleTable::liveCount() { return table().size() - 1 - freeList().size(); }

}  // namespace engine::detail
