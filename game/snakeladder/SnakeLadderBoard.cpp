/*
 * Finds squares and dice by their 1-based numbers and gives null for a number outside the lists,
 * so callers test the result instead of the range.
 */
#include "game/snakeladder/SnakeLadderBoard.h"

namespace game {

engine::GameObject* SnakeLadderBoard::square(int n) const {
  if (n < 1 || n > static_cast<int>(squares.size())) return nullptr;
  // square(1) reads element 0 and square(100) element 99.
  return squares[static_cast<size_t>(n - 1)].get();
}

SnakeLadderDice* SnakeLadderBoard::diceOf(int player) const {
  if (player < 1 || player > static_cast<int>(dice.size())) return nullptr;
  return dice[static_cast<size_t>(player - 1)].get();
}

void SnakeLadderBoard::exposeFields(engine::FieldSink& s) const {
  s.field("squares", static_cast<int>(squares.size()));
  s.field("faceSprites", engine::FieldValue(faceSprites));
  s.fieldObject("winPanel", winPanel.get());
  s.fieldObject("addLifeButton", addLifeButton.get());
  s.fieldObject("lifeUsedNotice", lifeUsedNotice.get());
}

}  // namespace game
