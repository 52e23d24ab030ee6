#pragma once
// The game's door to the preference store. The application (or a test)
// installs the store once; with none installed the game keeps its values
// in memory, so nothing ever fails for want of a store. A write that does not
// reach the disk is retried once when another program held the file, and the
// player hears about it once a run through the notice handler.
#include <functional>
#include <string>
#include <string_view>

namespace engine::prefs {
class PrefStore;
enum class WriteResult;
}  // namespace engine::prefs

namespace game {

/// How the store came out of its opening, for the notices at start.
struct StoreAtStart {
  bool savingOff = false;  // it lives in memory for this run
  bool wasReset = false;   // a damaged file was replaced by a fresh store
};

struct PlayerPrefs {
  static void install(engine::prefs::PrefStore* store, StoreAtStart start = {});
  static engine::prefs::PrefStore& store();
  /// Where notices about saving go (the app shows them as a toast). Notices raised while none
  /// is set wait for one; an empty handler stops them.
  static void setNoticeHandler(std::function<void(const std::string&)> show);

  static int getInt(std::string_view key, int otherwise = 0);
  static engine::prefs::WriteResult setInt(std::string_view key, int value);
  static float getFloat(std::string_view key, float otherwise = 0.0f);
  static engine::prefs::WriteResult setFloat(std::string_view key, float value);
  static std::string getString(std::string_view key, std::string_view otherwise = {});
  static engine::prefs::WriteResult setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static engine::prefs::WriteResult deleteKey(std::string_view key);
  /// The writes `writes` makes are stored together or not at all (a kill half-way keeps none);
  /// false when they could not be stored.
  static bool transaction(const std::function<void()>& writes);
};

}  // namespace game
