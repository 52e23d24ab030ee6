/*
 * Keeps preferences in a sorted map of variants, and words write results for messages. Reads go
 * through find and the typed setters through put, so the rules for absent keys and changed types
 * each sit in one place.
 */
#include "engine/prefs/PrefStore.h"

namespace engine::prefs {

std::string_view describe(WriteResult result) {
  switch (result) {
    case WriteResult::Saved: return "saved";
    case WriteResult::KeptForThisRun: return "saving is off, so it is kept only until the game closes";
    case WriteResult::Busy: return "another program holds the preference file";
    case WriteResult::DiskFull: return "the disk is full";
    case WriteResult::Failed: return "the preference file could not be written";
  }
  // Reached only by a value outside the enumeration, such as a bad cast.
  return "the preference file could not be written";
}

namespace {
template <class T>
T valueOr(const T* value, T absent) {
  return value ? *value : absent;
}
}  // namespace

// The pointer goes into the map and holds until that key is erased; a later put changes the value
// behind it.
const MemoryPrefStore::Value* MemoryPrefStore::find(std::string_view key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? nullptr : &it->second;
}

// Looks up first, so a key string is built only for a new key. Assigning to the variant replaces
// the type with the value.
WriteResult MemoryPrefStore::put(std::string_view key, Value value) {
  auto it = m_values.find(key);
  if (it == m_values.end()) {
    m_values.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  return WriteResult::Saved;
}

int32_t MemoryPrefStore::getInt(std::string_view key) const {
  const Value* v = find(key);
  // get_if gives null for another type, so after setFloat("a", 1.5f) getInt("a") returns 0, just
  // as for an absent key.
  return valueOr(v ? std::get_if<int32_t>(v) : nullptr, 0);
}

float MemoryPrefStore::getFloat(std::string_view key) const {
  const Value* v = find(key);
  return valueOr(v ? std::get_if<float>(v) : nullptr, 0.0f);
}

std::string MemoryPrefStore::getString(std::string_view key) const {
  const Value* v = find(key);
  return valueOr(v ? std::get_if<std::string>(v) : nullptr, std::string());
}

WriteResult MemoryPrefStore::setInt(std::string_view key, int32_t v) { return put(key, v); }
WriteResult MemoryPrefStore::setFloat(std::string_view key, float v) { return put(key, v); }
WriteResult MemoryPrefStore::setString(std::string_view key, std::string_view v) {
  return put(key, std::string(v));
}

bool MemoryPrefStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

WriteResult MemoryPrefStore::deleteKey(std::string_view key) {
  auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
  // Deleting an absent key also counts as Saved, since the key is gone either way.
  return WriteResult::Saved;
}

std::optional<PrefType> MemoryPrefStore::typeOf(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return std::nullopt;
  // Holds only while the variant and PrefType list their types in the same order: a float has
  // index 1, which is PrefType::Float.
  return static_cast<PrefType>(v->index());
}

std::vector<std::string> MemoryPrefStore::keys() const {
  std::vector<std::string> result;
  result.reserve(m_values.size());
  // The map iterates in key order, which gives the sorted result without a sort.
  for (const auto& [key, value] : m_values) result.push_back(key);
  return result;
}

// Nothing kept in memory can fail half-way, so the writes simply run.
bool MemoryPrefStore::transaction(const std::function<void()>& writes) {
  writes();
  return true;
}

}  // namespace engine::prefs
