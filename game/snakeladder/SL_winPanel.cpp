/*
 * Writes the winner's line whenever the panel is enabled, so WinIndex must be set before that.
 */
#include "game/snakeladder/SL_winPanel.h"

namespace game {

void SL_winPanel::onEnable() {
  engine::Text* label = Text.get();
  if (!label) return;
  if (WinIndex == 1)
    label->text = "PLAYER BLUE WINS!";
  else if (WinIndex == 2)
    label->text = "PLAYER YELLOW WINS!";
}

}  // namespace game
