/*
 * Turns the game's 1-based square and player numbers into entries of zero-based lists. A number
 * out of range gives null, so callers must check the result.
 */
#include "game/snakeladder/Objects.h"

namespace game {

engine::GameObject* Objects::square(int n) const {
  if (n < 1 || n > static_cast<int>(Point.size())) return nullptr;
  // The list must be in board order: square 42 is read from Point[41].
  return Point[static_cast<size_t>(n - 1)].get();
}

SL_Dice* Objects::diceOf(int player) const {
  if (player < 1 || player > static_cast<int>(m_Dice.size())) return nullptr;
  return m_Dice[static_cast<size_t>(player - 1)].get();
}

void Objects::exposeFields(engine::FieldSink& s) const {
  s.field("Point", static_cast<int>(Point.size()));
  s.field("Dice", engine::FieldValue(Dice));
  s.fieldObject("WinPanel", WinPanel.get());
  s.fieldObject("AddPlusIcon", AddPlusIcon.get());
  s.fieldObject("LifeUsedPopup", LifeUsedPopup.get());
}

}  // namespace game
