#pragma once
// The board registry of the Snake-and-Ladder scene: every behaviour of the
// game finds the squares, dice, faces and panels through it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Ui.h"
#include "game/snakeladder/SnakeLadderDice.h"

namespace game {

class SnakeLadderBoard : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderBoard)
 public:
  static inline engine::Ref<SnakeLadderBoard> instance;

  std::vector<engine::Ref<engine::GameObject>> squares;  // element i is square i+1
  std::vector<std::string> faceSprites;                  // element i shows i+1 pips
  std::vector<engine::Ref<SnakeLadderDice>> dice;        // 0: player 1 (Blue), 1: player 2 (Yellow)
  engine::Ref<engine::GameObject> winPanel;
  engine::Ref<engine::GameObject> leavePanel;  // "Leave the game?", from the leave button or the back key
  engine::Ref<engine::GameObject> addLifeButton;
  engine::Ref<engine::GameObject> houseAdvert;     // WATCH shows it; watched, it earns a life
  engine::Ref<engine::GameObject> lifeUsedNotice;  // child 0 carries the notice's text
  engine::Ref<engine::Text> livesText;             // its parent's parent is the lives widget

  // Set before any start runs, so the other behaviours may read it in theirs.
  void awake() override { instance = this; }

  // Square n (1..100), or null when the board has no such square.
  engine::GameObject* square(int n) const;
  // The dice of player 1 or 2, or null.
  SnakeLadderDice* diceOf(int player) const;

  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
