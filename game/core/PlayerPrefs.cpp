#include "game/core/PlayerPrefs.h"

#include <memory>

#include "engine/prefs/PrefStore.h"

namespace game {

namespace {
engine::prefs::PrefStore* g_store = nullptr;

engine::prefs::PrefStore& fallback() {
  static engine::prefs::MemoryPrefStore memory;
  return memory;
}
}  // namespace

void PlayerPrefs::install(engine::prefs::PrefStore* store) { g_store = store; }
engine::prefs::PrefStore& PlayerPrefs::store() { return g_store ? *g_store : fallback(); }

// An absent key reads as the fallback value; a present one as stored.
int PlayerPrefs::getInt(std::string_view key, int otherwise) {
  return store().hasKey(key) ? store().getInt(key) : otherwise;
}
void PlayerPrefs::setInt(std::string_view key, int value) { store().setInt(key, value); }
float PlayerPrefs::getFloat(std::string_view key, float otherwise) {
  return store().hasKey(key) ? store().getFloat(key) : otherwise;
}
void PlayerPrefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
std::string PlayerPrefs::getString(std::string_view key, std::string_view otherwise) {
  return store().hasKey(key) ? store().getString(key) : std::string(otherwise);
}
void PlayerPrefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }
bool PlayerPrefs::hasKey(std::string_view key) { return store().hasKey(key); }
void PlayerPrefs::deleteKey(std::string_view key) { store().deleteKey(key); }

}  // namespace game
