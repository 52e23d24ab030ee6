/*
 * Reads the embedded JSON string tables and answers text lookups in the chosen language, then in
 * English, then with the key itself. All state sits in one Package built on first use, while the
 * language name is fetched from the preference store when first asked for. Every switch raises the
 * revision, which labels compare with the one they last showed.
 */
#include "game/shell/menu/LocalizationManager.h"

#include <map>
#include <nlohmann/json.hpp>

#include "game/core/PlayerPrefs.h"
#include "game/shell/menu/StringTables.h"

namespace game {

namespace {

struct Table {
  std::string language;
  // The transparent comparator lets find() take a string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> strings;
};

struct Package {
  std::vector<Table> tables;
  std::vector<std::string> problems;
  std::string current;
  // Tells a name not yet read from the store apart from one that is empty.
  bool currentLoaded = false;
  // Starts at 1 so that a label still holding 0 counts as out of date.
  uint64_t revision = 1;
};

// A malformed table is skipped whole, while a value that is not text costs only its own entry;
// both are noted in problems. Tables keep their embedded order except for English: Hindi, English,
// Urdu would become English, Hindi, Urdu.
Package loadTables() {
  Package p;
  for (const EmbeddedTable& t : embeddedStringTables()) {
    // With exceptions off, a syntax error yields a discarded value, which the next check catches.
    auto doc = nlohmann::json::parse(t.json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
      p.problems.push_back(std::string(t.file) + ": not a JSON object");
      continue;
    }
    auto name = doc.find("language");
    auto strings = doc.find("strings");
    if (name == doc.end() || !name->is_string() || strings == doc.end() || !strings->is_object()) {
      p.problems.push_back(std::string(t.file) + ": needs \"language\" (text) and \"strings\" (object)");
      continue;
    }
    Table table;
    table.language = name->get<std::string>();
    for (auto it = strings->begin(); it != strings->end(); ++it) {
      if (!it.value().is_string()) {
        p.problems.push_back(std::string(t.file) + ": \"" + it.key() + "\" is not a text");
        continue;
      }
      table.strings[it.key()] = it.value().get<std::string>();
    }
    // English leads the list: it is the fallback of every other table
    if (table.language == LocalizationManager::kDefaultLanguage)
      p.tables.insert(p.tables.begin(), std::move(table));
    else
      p.tables.push_back(std::move(table));
  }
  return p;
}

Package& package() {
  static Package p = loadTables();
  return p;
}

const Table* tableOf(std::string_view language) {
  for (const Table& t : package().tables)
    if (t.language == language) return &t;
  return nullptr;
}

// Null means an unknown language or a missing key. The pointer leads into the static package,
// whose tables do not change after loading, so it stays valid.
const std::string* lookup(std::string_view language, std::string_view key) {
  const Table* t = tableOf(language);
  if (!t) return nullptr;
  auto it = t->strings.find(key);
  return it == t->strings.end() ? nullptr : &it->second;
}

}  // namespace

void LocalizationManager::setCurrentLanguage(std::string_view name) {
  Package& p = package();
  p.current = std::string(name);
  // Without this the next currentLanguage() would read the store again instead of using the name
  // just set.
  p.currentLoaded = true;
  // Raised even when the same name is set again; labels then simply refresh once more.
  ++p.revision;
  PlayerPrefs::setString(kSettingKey, name);
}

const std::string& LocalizationManager::currentLanguage() {
  Package& p = package();
  if (!p.currentLoaded) {
    // The default covers a store with no language yet; it is cached here but not written back.
    p.current = PlayerPrefs::getString(kSettingKey, kDefaultLanguage);
    p.currentLoaded = true;
  }
  return p.current;
}

std::string LocalizationManager::translate(std::string_view key) { return translate(currentLanguage(), key); }

// A key missing in Hindi but present in English gives the English text; a key "x" missing in both
// comes back as "x".
std::string LocalizationManager::translate(std::string_view language, std::string_view key) {
  if (const std::string* s = lookup(language, key)) return *s;
  if (const std::string* s = lookup(kDefaultLanguage, key)) return *s;
  return std::string(key);
}

bool LocalizationManager::hasLanguage(std::string_view name) { return tableOf(name) != nullptr; }

std::vector<std::string> LocalizationManager::languages() {
  std::vector<std::string> out;
  for (const Table& t : package().tables) out.push_back(t.language);
  return out;
}

// Keys come out in sorted order, as the map holds them; an unknown language gives an empty list.
std::vector<std::string> LocalizationManager::keys(std::string_view language) {
  std::vector<std::string> out;
  if (const Table* t = tableOf(language))
    for (auto& [k, v] : t->strings) out.push_back(k);
  return out;
}

uint64_t LocalizationManager::revision() { return package().revision; }

const std::vector<std::string>& LocalizationManager::problems() { return package().problems; }

// Tables and problems stay loaded. The revision still rises, so labels fetch their text again.
void LocalizationManager::resetForTests() {
  Package& p = package();
  p.current.clear();
  p.currentLoaded = false;
  ++p.revision;
}

}  // namespace game
