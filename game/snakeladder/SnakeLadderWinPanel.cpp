#include "game/snakeladder/SnakeLadderWinPanel.h"

namespace game {

void SnakeLadderWinPanel::onEnable() {
  engine::Text* text = label.get();
  if (!text) return;
  if (winner == 1)
    text->text = "PLAYER BLUE WINS!";
  else if (winner == 2)
    text->text = "PLAYER YELLOW WINS!";
}

}  // namespace game
