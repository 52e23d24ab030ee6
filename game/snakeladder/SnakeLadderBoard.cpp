#include "game/snakeladder/SnakeLadderBoard.h"

namespace game {

engine::GameObject* SnakeLadderBoard::square(int n) const {
  if (n < 1 || n > static_cast<int>(Point.size())) return nullptr;
  return Point[static_cast<size_t>(n - 1)].get();
}

SnakeLadderDice* SnakeLadderBoard::diceOf(int player) const {
  if (player < 1 || player > static_cast<int>(dice.size())) return nullptr;
  return dice[static_cast<size_t>(player - 1)].get();
}

void SnakeLadderBoard::exposeFields(engine::FieldSink& s) const {
  s.field("Point", static_cast<int>(Point.size()));
  s.field("Dice", engine::FieldValue(faceSprites));
  s.fieldObject("WinPanel", WinPanel.get());
  s.fieldObject("AddPlusIcon", addLifeButton.get());
  s.fieldObject("LifeUsedPopup", lifeUsedNotice.get());
}

}  // namespace game
