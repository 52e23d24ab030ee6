/*
 * Turns a square's object name into its number and exposes the square's fields.
 */
#include "game/snakeladder/SnakeLadderSquare.h"

#include <charconv>

namespace game {

int SnakeLadderSquare::parseSquareNumber(std::string_view name) {
  constexpr std::string_view prefix = "Point (";
  // prefix acts as a set of characters, not as a word: "Point (42)" loses everything before the 4.
  size_t first = name.find_first_not_of(prefix);
  if (first == std::string_view::npos) return 0;
  name.remove_prefix(first);
  size_t last = name.find_last_not_of(')');
  if (last == std::string_view::npos) return 0;
  name = name.substr(0, last + 1);
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Overflow sets ec, and a leftover as in "42a" stops end short; both give 0.
  if (ec != std::errc() || end != name.data() + name.size()) return 0;
  return value;
}

void SnakeLadderSquare::exposeFields(engine::FieldSink& s) const {
  s.field("number", number);
  s.field("goesTo", goesTo);
}

}  // namespace game
