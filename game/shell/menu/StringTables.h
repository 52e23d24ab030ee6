#pragma once
// The string tables built into the game (one JSON text per language file).
#include <string_view>
#include <vector>

namespace game {

struct EmbeddedTable {
  std::string_view file;  // "en.json"
  std::string_view json;
};

const std::vector<EmbeddedTable>& embeddedStringTables();

}  // namespace game
