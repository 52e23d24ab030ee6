/*
 * Names the winner whenever the panel is enabled; a winner other than 1 or 2 leaves the label's
 * text as it was.
 */
#include "game/snakeladder/SnakeLadderWinPanel.h"

#include "engine/core/Log.h"

namespace game {

void SnakeLadderWinPanel::onEnable() {
  engine::Text* text = label.get();
  if (!text) {
    engine::warnOnce("SnakeLadderWinPanel: its label is not set; the winner is not named");
    return;
  }
  if (winner == 1)
    text->text = "PLAYER BLUE WINS!";
  else if (winner == 2)
    text->text = "PLAYER YELLOW WINS!";
}

}  // namespace game
