#pragma once
// Handles that outlive their targets safely. Every engine object owns a slot
// in one process-wide table; a Ref<T> remembers the slot and its generation
// and reads as empty once the object is gone, so nothing ever dangles.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct HandleSlot {
  Object* target = nullptr;
  uint32_t generation = 1;
};
class HandleTable {
 public:
  static uint32_t acquire(Object* target);
  static void release(uint32_t slot);
  static Object* lookup(uint32_t slot, uint32_t generation) {
    auto& slots = table();
    if (slot >= slots.size()) return nullptr;
    const HandleSlot& s = slots[slot];
    return s.generation == generation ? s.target : nullptr;
  }
  static uint32_t generationOf(uint32_t slot) { return table()[slot].generation; }
  static size_t liveCount();

 private:
  static std::vector<HandleSlot>& table();
  static std::vector<uint32_t>& freeList();
};
}  // namespace detail

// Base of everything a Ref can point at. Copying an Object gives the copy a
// slot of its own.
class Object {
 public:
  Object()
      : m_slot(detail::HandleTable::acquire(this)), m_generation(detail::HandleTable::generationOf(m_slot)) {}
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { detail::HandleTable::release(m_slot); }

  uint32_t handleSlot() const { return m_slot; }
  uint32_t handleGeneration() const { return m_generation; }

 private:
  uint32_t m_slot;
  uint32_t m_generation;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* target) {
    if (target) {
      m_slot = static_cast<const Object*>(target)->handleSlot();
      m_generation = static_cast<const Object*>(target)->handleGeneration();
    }
  }
  Ref(const T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Object* o = detail::HandleTable::lookup(m_slot, m_generation);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { m_generation = 0; }

  // Checked downcast: empty when the target is not a U.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  uint64_t key() const { return (uint64_t(m_slot) << 32) | m_generation; }

 private:
  uint32_t m_slot = 0;
  uint32_t m_generation = 0;  // 0 never matches a live slot
};

}  // namespace engine
