#pragma once
// The offline match controller: whose turn it is, which tokens may use a
// roll, walking a token square by square, captures' bonus rolls, places and
// the end of the match, and the computer's choice.
#include <array>
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scrollbar;
}  // namespace engine

namespace game {

class Token;
class DiceBody;

class TurnController : public engine::Behaviour {
  ENGINE_COMPONENT(TurnController)
  ENGINE_METHODS(TurnController, {calls::diceValueSet, &TurnController::diceValueSet},
                 {calls::passTurn, &TurnController::passTurn}, {calls::autoMove, &TurnController::autoMove},
                 {calls::computerTap, &TurnController::computerTap},
                 {calls::showTurnDice, &TurnController::showTurnDice},
                 {calls::startMove, &TurnController::startMove}, {calls::walkStep, &TurnController::walkStep},
                 {calls::changeSpeed, &TurnController::changeSpeed},
                 {calls::keepTurnAfterCapture, &TurnController::keepTurnAfterCapture},
                 {calls::showResultPanel, &TurnController::showResultPanel},
                 {calls::leaveMatch, &TurnController::leaveMatch})
 public:
  using Obj = engine::Ref<engine::GameObject>;

  engine::Ref<engine::Scrollbar> speedSlider;  // the walking-speed slider
  std::array<Obj, 4> mainTokens;               // the main player's four tokens
  Obj blueHighlight, redHighlight, greenHighlight, yellowHighlight;
  float speed = 0.025f;    // period of the walking call
  float stepDistance = 0;  // world units covered per walking call
  Obj blueTrail, greenTrail, yellowTrail, redTrail;
  std::vector<Obj> squares;  // squares by index; 0 is no square
  Obj resultPanel;
  std::vector<Obj> computerCandidates;  // the computer's candidates of the roll being chosen
  std::array<Obj, 4> playerDice;        // each seat's dice, by seat
  int blueTokensHome = 0, greenTokensHome = 0, yellowTokensHome = 0, redTokensHome = 0;
  engine::Vec3 target{};
  std::array<Obj, 4> tokenOfSeat;  // by seat: a token of each colour in play
  int placesGiven = 0;             // places given so far
  std::array<Obj, 4> placeTokens;  // by place: a token of the colour that took it
  bool rollAgain = false;          // a six is being played: the seat rolls again
  Obj autoMoveToken;               // the token "AutoMave" moves
  bool seat1Finished = false, seat2Finished = false, seat3Finished = false, seat4Finished = false;
  int sixesInRow = 0;

  static inline engine::Ref<TurnController> instance;

  // Lets the computer play the main seat too (headless benchmarks and soak runs).
  bool allSeatsByComputer = false;

  void start() override;
  void update() override;
  void onApplicationQuit() override { leaveMatch(); }

  // ----- set-up
  void setDice(engine::GameObject* seat1, engine::GameObject* seat2, engine::GameObject* seat3,
               engine::GameObject* seat4);

  // ----- turns
  void diceValueSet();
  void passTurn();
  void enableDice(int player);
  void autoMove();
  void computerTap();
  void showTurnDice();

  // ----- walking
  void move(engine::GameObject& coinObj);
  void startMove();
  void walkStep();
  void createTrail(engine::GameObject& token);
  // A token that has reached its centre moves to the place of the `alreadyHome`-th one there.
  void standAtCentre(engine::GameObject& token, int alreadyHome);
  static constexpr float kCentreSpread = 0.09f;  // world units from the centre square's middle
  static constexpr float kCentreScale = 0.7f;
  void changeSpeed();
  void keepTurnAfterCapture();

  // ----- the end
  // After a token of seat `seat` has reached its centre ("HOME!").
  void tokenFinished(engine::GameObject& token);
  void showResultPanel();
  // Bound to the leave button; also run when the application quits.
  void leaveMatch();

  // ----- reading the state
  bool seatFinished(int seat) const;
  int homeCount(const std::string& colour) const;
  bool isComputerSeat(int seat) const;
  engine::GameObject* highlightOf(int seat) const;
  DiceBody* diceBodyOf(int seat) const;
  engine::Vec3 squarePosition(int square) const;
  void exposeFields(engine::FieldSink& s) const override;

 private:
  void checkWin();
  /// A Bot or Challenge match is decided: its "wins" or "loss" count, and for a win the held
  /// stake with the prize, in one write.
  void settleComputerMatch(bool mainColourWon);
  void autoMoveComputer();
  void markFinished(int seat);
  int& homeCounter(const std::string& colour);
  bool m_left = false;     // the menu is loaded once, however often the match is left
  bool m_settled = false;  // a computer match is counted and paid once
};

}  // namespace game
