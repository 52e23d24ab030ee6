#pragma once
// The turn controller of Snake and Ladder: two players, player 1 (Blue)
// and player 2 (Yellow), the computer playing Yellow in a game against it.
// A token enters on a 1; the entering 1 and every 6 on the board give the
// same player another roll; a roll past 100 is lost; the finish is exact.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace game {

class SnakeLadderTurns : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderTurns)
  ENGINE_METHODS(SnakeLadderTurns, {calls::newGame, &SnakeLadderTurns::newGame},
                 {calls::exitToMenu, &SnakeLadderTurns::exitToMenu},
                 {calls::addLife, &SnakeLadderTurns::addLife},
                 {calls::watchAdvert, &SnakeLadderTurns::watchAdvert},
                 {calls::advertCompleted, &SnakeLadderTurns::advertCompleted},
                 {calls::changePlayer, &SnakeLadderTurns::changePlayer},
                 {calls::samePlayerAgain, &SnakeLadderTurns::samePlayerAgain},
                 {calls::showWinPanel, &SnakeLadderTurns::showWinPanel})
 public:
  static inline int currentPlayer = 1;  // whose turn it is: 1 (Blue) or 2 (Yellow)
  static inline engine::Ref<SnakeLadderTurns> instance;

  static constexpr double kExtraRollDelay = 1.0;   // "NoChangePlayer", and a lost roll's "ChangePlayer"
  static constexpr double kTurnChangeDelay = 1.4;  // "ChangePlayer" after a walk
  static constexpr double kComputerTapDelay = 0.5;
  static constexpr double kWinPanelDelay = 1.0;

  void awake() override { instance = this; }
  void start() override;
  // The back key: closes the panel on top (the extra-life offer, the leave question), goes to
  // the menu from the win panel, and otherwise asks whether to leave.
  void update() override;

  // Buttons.
  void newGame();
  void exitToMenu();
  void addLife();
  /// WATCH: the lives panel gives way to the house advert (AdvertForLife), which earns the life.
  void watchAdvert();
  /// Shows the stored lives and closes the lives panel; the advert calls it when it has earned one.
  void advertCompleted();

  // Applies a roll to a token's scene object; called when a dice's roll animation ends.
  void move(engine::GameObject& token, int value);

  void exposeFields(engine::FieldSink& s) const override;

 private:
  void changePlayer();
  void samePlayerAgain();
  void showWinPanel();
  void win(int player);
  void showTurnDice();
};

}  // namespace game
