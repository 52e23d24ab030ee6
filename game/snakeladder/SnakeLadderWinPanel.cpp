#include "game/snakeladder/SnakeLadderWinPanel.h"

namespace game {

void SnakeLadderWinPanel::onEnable() {
  engine::Text* label = Text.get();
  if (!label) return;
  if (winner == 1)
    label->text = "PLAYER BLUE WINS!";
  else if (winner == 2)
    label->text = "PLAYER YELLOW WINS!";
}

}  // namespace game
