#pragma once
// The game's door to the preference store. The application (or a test)
// installs the store once; with none installed the game keeps its values
// in memory, so nothing ever fails for want of a store.
#include <string>
#include <string_view>

namespace engine::prefs {
class PrefStore;
}

namespace game {

struct PlayerPrefs {
  static void install(engine::prefs::PrefStore* store);
  static engine::prefs::PrefStore& store();

  static int getInt(std::string_view key, int otherwise = 0);
  static void setInt(std::string_view key, int value);
  static float getFloat(std::string_view key, float otherwise = 0.0f);
  static void setFloat(std::string_view key, float value);
  static std::string getString(std::string_view key, std::string_view otherwise = {});
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
};

}  // namespace game
