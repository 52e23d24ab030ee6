#pragma once
// The localisation package: one string table per language, and the language
// in use, set and read by its name ("English", "Hindi", ...). Labels that
// follow the language carry a LocalizedText; switching the language changes
// them at the next frame tick.
//
// The language in use is remembered across runs under the package's own
// setting; the game itself stores no language name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class LocalizationManager {
 public:
  // A name no table knows is kept as it is; texts then fall back to English.
  static void setCurrentLanguage(std::string_view name);
  static const std::string& currentLanguage();
  // The text for a key in the current language, else in English, else the key.
  static std::string translate(std::string_view key);
  // The same in a named language (tests and the language panel's own labels).
  static std::string translate(std::string_view language, std::string_view key);
  static bool hasLanguage(std::string_view name);
  static std::vector<std::string> languages();  // in table order, English first
  static std::vector<std::string> keys(std::string_view language);
  // Grows by one at every switch, so labels know when to refresh.
  static uint64_t revision();
  // Problems met while reading the tables (a broken file is skipped, not fatal).
  static const std::vector<std::string>& problems();

  static inline const std::string kDefaultLanguage = "English";
  // The package's own setting in the preference store.
  static inline const std::string kSettingKey = "Localization.Language";

  // Forgets the language in use (it is read again from the store on next use).
  static void resetForTests();
};

}  // namespace game
