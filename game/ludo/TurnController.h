#pragma once
// The offline match controller: a view of one rules match (::ludo::rules::Match)
// that it owns. It asks the match what a roll allows and what a move does, and
// plays the answer out on the board: the candidates blink, a token walks square
// by square, a captured token walks back, the turn passes or the seat rolls
// again with the match's delays, and places and the result follow the match's
// places. It also rolls and chooses for the computer's seats.
#include <array>
#include <optional>
#include <string>
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "ludo/rules/Match.hpp"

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
  engine::Vec3 target{};
  std::array<std::array<Obj, 4>, 4> seatTokens;  // by seat and index: the tokens of the seats in play
  Obj autoMoveToken;                             // the token "AutoMave" moves

  static inline engine::Ref<TurnController> instance;

  // Lets the computer play the main seat too (headless benchmarks and soak runs).
  bool allSeatsByComputer = false;

  void start() override;
  void update() override;
  void onApplicationQuit() override { leaveMatch(); }

  // ----- set-up
  void setDice(engine::GameObject* seat1, engine::GameObject* seat2, engine::GameObject* seat3,
               engine::GameObject* seat4);
  /// The match of the seats in play starts, the current seat rolling first.
  void beginMatch();
  /// Carries the match on from `state` (a restored match, or a board a test lays out) and brings
  /// the board in line with it: every token whose place differs stands on its square, at its
  /// centre or on its yard spot, the places taken show their badges, and the turn holder's dice
  /// waits for its roll. Only a state whose turn holder is to roll is taken (a board at rest).
  void restore(::ludo::rules::MatchState state);

  // ----- what the match says
  /// The match being played; null before the set-up has seated it.
  const ::ludo::rules::Match* match() const { return m_match ? &*m_match : nullptr; }
  /// The current seat's dice may roll now (its seat holds the turn and no roll is on the board).
  bool mayRoll() const;
  /// The current seat rolls: `drawnFace` is the dice's draw before the rules for sixes. Null when
  /// no roll is allowed; otherwise what the match made of it, handed on by `diceValueSet`.
  const ::ludo::rules::RollOutcome* rollDice(int drawnFace);
  /// Sixes in a row of `seat` up to its last roll.
  int sixesInRow(int seat) const;
  /// Rolls `seat` has made in the match.
  int rollsMade(int seat) const;
  /// Whether token `index` of `seat` blinks as a candidate of the roll handed on and takes a tap.
  bool offers(int seat, int index) const;
  /// The offered token moves: the match's answer, or null when it is not offered.
  const ::ludo::rules::MoveOutcome* moveToken(int seat, int index);
  /// Seats in the order of the places the badges show, first place first.
  const std::vector<int>& places() const { return m_places; }
  bool seatFinished(int seat) const;
  int homeCount(const std::string& colour) const;

  // ----- turns
  void diceValueSet();
  /// Shows the turn the match gives: its turn holder's dice, or none once the match is over.
  void passTurn();
  /// The current seat's dice takes a tap again: a bonus roll.
  void rollAgain();
  void autoMove();
  void computerTap();
  void showTurnDice();

  // ----- walking
  /// `token` walks the squares of the move the match has just made.
  void move(engine::GameObject& token);
  void startMove();
  void walkStep();
  void createTrail(engine::GameObject& token);
  // A token that has reached its centre moves to the place of the `alreadyHome`-th one there.
  void standAtCentre(engine::GameObject& token, int alreadyHome);
  static constexpr float kCentreSpread = 0.09f;  // world units from the centre square's middle
  static constexpr float kCentreScale = 0.7f;
  void changeSpeed();

  // ----- the end
  void showResultPanel();
  // Bound to the leave button; also run when the application quits.
  void leaveMatch();

  // ----- reading the state
  bool isComputerSeat(int seat) const;
  engine::GameObject* highlightOf(int seat) const;
  DiceBody* diceBodyOf(int seat) const;
  Token* tokenOf(int seat, int index) const;
  engine::Vec3 squarePosition(int square) const;
  void exposeFields(engine::FieldSink& s) const override;

 private:
  void moveEnded(engine::GameObject& token);
  void sendBack(const std::vector<::ludo::rules::Capture>& captures);
  void layOut(Token& token, const ::ludo::rules::TokenState& place);
  // After a move that brought a seat's fourth token home: its place, and the end of the match.
  void seatFinishedMove(const ::ludo::rules::MoveOutcome& move);
  void showPlace(int seat);
  void clearPlaces();
  size_t placesShownAtTheEnd() const;
  /// A Bot or Challenge match is decided: its "wins" or "loss" count, and for a win the held
  /// stake with the prize, in one write.
  void settleComputerMatch(bool mainColourWon);
  void autoMoveComputer();

  std::optional<::ludo::rules::Match> m_match;
  ::ludo::rules::RollOutcome m_roll;  // the roll on the board, handed on 0.8 s after the tap
  bool m_rollPending = false;         // rolled and not handed on yet
  bool m_offered = false;             // the candidates of the roll handed on blink and take a tap
  ::ludo::rules::MoveOutcome m_move;  // the move being walked
  size_t m_walked = 0;                // squares of it walked so far
  std::vector<int> m_places;          // seats by place, as the badges show them
  bool m_left = false;                // the menu is loaded once, however often the match is left
  bool m_settled = false;             // a computer match is counted and paid once
};

}  // namespace game
