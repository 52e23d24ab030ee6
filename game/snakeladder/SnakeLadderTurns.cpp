/*
 * Turns each roll into a change of the token's fields and a delayed call by name, so the turn
 * advances on timers and not on the token's arrival. A roll enters at move, which schedules
 * changePlayer, samePlayerAgain or, through win, showWinPanel. The two turn steps meet in
 * showTurnDice, which activates the dice of currentPlayer and taps it for the computer. Panel
 * buttons and the back key work on the objects of SnakeLadderBoard::instance, fetched afresh and
 * tested for null at each use.
 */
#include "game/snakeladder/SnakeLadderTurns.h"
#include "game/core/CallNames.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneIndex.h"
#include "game/core/SharedState.h"
#include "game/snakeladder/SnakeLadderBoard.h"
#include "game/snakeladder/SnakeLadderToken.h"
#include "game/snakeladder/SnakeLadderWinPanel.h"

namespace game {

namespace {
constexpr int kLastSquare = 100;

// The whole name has to be a number: "2" gives 2, while "2a", an empty name or a number too large
// for an int gives 0.
int playerNumberOf(const engine::GameObject& token) {
  const std::string& name = token.name();
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}
}  // namespace

void SnakeLadderTurns::start() {
  currentPlayer = 1;  // every game begins with Blue, whoever won the last one
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects) {
    engine::warnOnce("SnakeLadderTurns: the scene has no Snake-and-Ladder board");
    return;
  }
  // Stored lives count only against the computer, so with two people the widget two levels above
  // the text is hidden; a missing ancestor just skips this.
  if (!MatchConfig::snakeLadderComputer && objects->livesText) {
    engine::GameObject* holder = objects->livesText->gameObject().parent();
    if (engine::GameObject* widget = holder ? holder->parent() : nullptr) widget->setActive(false);
  }
  if (SnakeLadderDice* blue = objects->diceOf(1)) blue->gameObject().setActive(true);
  if (SnakeLadderDice* yellow = objects->diceOf(2)) yellow->gameObject().setActive(false);
  // Used here only to show the stored lives and close the add-life panel; it adds no life.
  advertCompleted();
}

void SnakeLadderTurns::newGame() { world().loadScene(kMenuScene); }
void SnakeLadderTurns::exitToMenu() { world().loadScene(kMenuScene); }

void SnakeLadderTurns::update() {
  if (!world().backKeyDown()) return;
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects) return;
  auto open = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); };
  // The branches exclude each other, so one key press acts on one panel, and the win panel is
  // tested before the rest.
  if (open(objects->winPanel)) {
    exitToMenu();
  } else if (open(objects->houseAdvert)) {
    objects->houseAdvert->setActive(false);  // earns the life once it has been watched
  } else if (open(objects->addLifeButton)) {
    objects->addLifeButton->setActive(false);
  } else if (objects->leavePanel) {
    objects->leavePanel->setActive(!objects->leavePanel->activeSelf());
  }
}

void SnakeLadderTurns::addLife() {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (objects && objects->addLifeButton) objects->addLifeButton->setActive(true);
}

void SnakeLadderTurns::watchAdvert() {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects || !objects->houseAdvert) return;
  if (objects->addLifeButton) objects->addLifeButton->setActive(false);
  objects->houseAdvert->setActive(true);
}

void SnakeLadderTurns::advertCompleted() {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects) return;
  if (objects->livesText) objects->livesText->text = std::to_string(PlayerPrefs::getInt(keys::lives));
  if (objects->addLifeButton) objects->addLifeButton->setActive(false);
}

void SnakeLadderTurns::move(engine::GameObject& token, int value) {
  auto* t = token.getComponent<SnakeLadderToken>();
  if (!t) return;
  // The entering 1 is used up by the entry: square stays 1 and nothing is added to it.
  if (value == 1 && t->square == 1 && !t->onBoard) {
    t->onBoard = true;  // it walks onto square 1 by itself
    invoke(calls::samePlayerAgain, kExtraRollDelay);
    return;
  }
  // From 97 a 3 lands on 100 and counts, while a 4 would make 101 and is dropped with the token
  // left where it is.
  if (!t->onBoard || t->square + value > kLastSquare) {
    invoke(calls::changePlayer, kExtraRollDelay);  // the roll is lost
    return;
  }
  // Has to come before the addition: from 10 with a 4 the token gets nextSquare 10 and square 14,
  // the two ends of its walk. In the other order both would be 14.
  t->nextSquare = t->square;
  t->square += value;
  // the turn is settled from the roll itself; ladders and snakes never decide it
  if (t->square == kLastSquare)
    win(playerNumberOf(token));
  else if (value == 6)
    invoke(calls::samePlayerAgain, kExtraRollDelay);
  else
    invoke(calls::changePlayer, kTurnChangeDelay);
}

void SnakeLadderTurns::changePlayer() {
  currentPlayer = currentPlayer == 1 ? 2 : 1;
  showTurnDice();
  world().log("PlayeChanged.");
}

void SnakeLadderTurns::samePlayerAgain() {
  showTurnDice();
  world().log("No Changed.");
}

void SnakeLadderTurns::showTurnDice() {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (!objects) {
    engine::warnOnce("SnakeLadderTurns: the scene has no Snake-and-Ladder board");
    return;
  }
  // Every dice goes off before one goes on, so the previous player's dice cannot stay active
  // beside the current one.
  for (auto& d : objects->dice)
    if (d) d->gameObject().setActive(false);
  SnakeLadderDice* current = objects->diceOf(currentPlayer);
  if (!current) return;
  current->gameObject().setActive(true);
  // Both changePlayer and samePlayerAgain pass through here, so the computer also taps again after
  // its own entering 1 or a 6.
  if (MatchConfig::snakeLadderComputer && currentPlayer == 2)
    current->invoke(calls::rollOnTap, kComputerTapDelay);
}

void SnakeLadderTurns::win(int player) {
  // Stored before the panel is scheduled, because the panel names the winner at the moment it is
  // shown.
  SnakeLadderWinPanel::winner = player;
  invoke(calls::showWinPanel, kWinPanelDelay);
}

void SnakeLadderTurns::showWinPanel() {
  SnakeLadderBoard* objects = SnakeLadderBoard::instance.get();
  if (objects && objects->winPanel) objects->winPanel->setActive(true);
}

void SnakeLadderTurns::exposeFields(engine::FieldSink& s) const {
  s.field("currentPlayer", currentPlayer);
  s.field("winner", SnakeLadderWinPanel::winner);
}

}  // namespace game
