// The turn controller: the match it plays, taking a roll, marking candidates,
// showing whose turn it is, rolling for the computer and laying a board out
// from a match's state.
#include "game/ludo/TurnController.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"

namespace game {

using namespace ludo;
namespace rules = ::ludo::rules;

void TurnController::start() {
  instance = engine::Ref<TurnController>(this);
  speed = 0.025f;
  // the slider's value as it stands, without the floor a slider change applies
  stepDistance = (speedSlider ? speedSlider->value() : 0.0f) * 0.15f;
}

// Seat s is stored at s - 1, the offset diceBodyOf, update and showTurnDice use when they read
// playerDice.
void TurnController::setDice(engine::GameObject* seat1, engine::GameObject* seat2, engine::GameObject* seat3,
                             engine::GameObject* seat4) {
  playerDice = {Obj(seat1), Obj(seat2), Obj(seat3), Obj(seat4)};
}

// MatchProgress::seat must already name the first seat to roll, because it is read here and never
// chosen.
void TurnController::beginMatch() {
  rules::MatchOptions options;
  for (int s = 1; s <= 4; ++s)
    if (seatInPlay(s)) options.seats.push_back(s);
  options.firstSeat = MatchProgress::seat;
  // against the computer the first seat home decides the match; people at one phone play on
  // until one seat is left
  options.end = isComputerMatch() ? rules::MatchEnd::FirstFinisher : rules::MatchEnd::AllButLast;
  // emplace replaces a match that was already held, and the new one can be over at once when too
  // few seats were gathered above.
  m_match.emplace(options);
  if (m_match->over()) world().log("The match seats fewer than two colours; nothing can be played");
  m_places.clear();
}

void TurnController::restore(rules::MatchState state) {
  // The refusal comes before anything is changed, so a rejected state leaves the current match and
  // board as they were.
  if (state.phase != rules::Phase::Roll) {
    engine::warnOnce("TurnController: only a match whose turn holder is to roll is restored");
    return;
  }
  m_match.emplace(std::move(state));
  // A roll or move of the former match must not be played into the new one, so its flags, its
  // stored move and the calls still waiting are dropped first.
  m_rollPending = m_offered = false;
  m_move = {};
  for (const char* pending : {calls::autoMove, calls::passTurn, calls::walkStep, calls::computerTap})
    cancelInvoke(pending);
  MatchProgress::stepsLeft = 0;
  for (int s = 1; s <= 4; ++s)
    for (int i = 0; i < 4; ++i)
      if (Token* t = tokenOf(s, i)) {
        setMark(t->gameObject(), 0);
        layOut(*t, m_match->token(s, i));
      }
  // showPlace numbers a badge by the length of m_places, so the list has to be emptied before the
  // restored places are added in order.
  clearPlaces();
  for (int seat : m_match->state().places) showPlace(seat);
  // The seat is set before showTurnDice, which reads it to pick the dice to show. For a computer
  // seat, the acceptsTap set below is what update waits for.
  MatchProgress::seat = m_match->turn();
  showTurnDice();
  if (DiceBody* body = diceBodyOf(MatchProgress::seat)) body->acceptsTap = true;
}

void TurnController::layOut(Token& c, const rules::TokenState& place) {
  // For two yard tokens the squares are not compared, as a yard token is placed by its yardSpot
  // alone.
  const bool same =
      c.outOfYard == place.outOfYard &&
      (!place.outOfYard || (c.square == place.square && c.homeStepsLeft == place.stepsToCentre));
  if (same) return;  // a token in its place keeps its spread spot and its look
  // A step still scheduled from leaving the yard or walking back would move the token off the
  // place it is given here.
  c.cancelInvoke(calls::leaveYardStep);
  c.cancelInvoke(calls::goBackStep);
  engine::GameObject& token = c.gameObject();
  // standAtCentre multiplies the current scale, so the token must be back at full size before it
  // may be shrunk again.
  token.transform().setLocalScale({Token::kScale, Token::kScale, Token::kScale});
  c.outOfYard = place.outOfYard;
  c.square = place.square;
  c.homeStepsLeft = place.stepsToCentre;
  if (!place.outOfYard) {
    // The yard spot is set as a local position, while squares are set as world positions.
    token.transform().setLocalPosition(c.yardSpot);
    return;
  }
  c.entrySquare = rules::startSquare(c.seat);
  token.transform().setPosition(squarePosition(place.square));
  if (place.atCentre()) {
    // With tokens 0 and 2 at the centre, laying out token 2 counts one ahead of it, so it takes
    // the second spot.
    int before = 0;  // the seat's tokens laid out at the centre ahead of this one
    for (int i = 0; i < c.index; ++i) before += m_match->token(c.seat, i).atCentre();
    standAtCentre(token, before);
  }
}

// Gives false when there is no match or the match has no state for the seat.
bool TurnController::seatFinished(int seat) const {
  const rules::SeatState* s = m_match ? m_match->seatState(seat) : nullptr;
  return s && s->finished;
}

// allSeatsByComputer adds the main seat in a computer match and has no effect in other matches.
bool TurnController::isComputerSeat(int seat) const {
  return isComputerMatch() && (seat != mainSeat() || allSeatsByComputer);
}

engine::GameObject* TurnController::highlightOf(int seat) const {
  switch (seat) {
    case 1: return blueHighlight.get();
    case 2: return yellowHighlight.get();
    case 3: return greenHighlight.get();
    case 4: return redHighlight.get();
    default: return nullptr;
  }
}

// The DiceBody is looked for on the first child of the seat's dice; a bad seat, an unset dice or a
// missing child gives null.
DiceBody* TurnController::diceBodyOf(int seat) const {
  if (seat < 1 || seat > 4) return nullptr;
  engine::GameObject* dice = playerDice[seat - 1].get();
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  return body ? body->getComponent<DiceBody>() : nullptr;
}

// Seats count from 1 and tokens from 0, so seat 3, index 2 reads seatTokens[2][2].
Token* TurnController::tokenOf(int seat, int index) const {
  if (seat < 1 || seat > 4 || index < 0 || index > 3) return nullptr;
  engine::GameObject* token = seatTokens[seat - 1][index].get();
  return token ? token->getComponent<Token>() : nullptr;
}

// An index out of range or an unset entry gives the zero vector, so a caller cannot tell it from a
// square at the origin.
engine::Vec3 TurnController::squarePosition(int square) const {
  if (square < 0 || square >= static_cast<int>(squares.size())) return {};
  engine::GameObject* point = squares[square].get();
  return point ? point->transform().position() : engine::Vec3{};
}

namespace {
// Looks the dice up by object name, not by seat, so it relies on showTurnDice leaving just the
// turn holder's dice active.
DiceBody* activeDiceBody(const engine::World& world) {
  engine::GameObject* dice = world.find(objects::activeDice);
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  return body ? body->getComponent<DiceBody>() : nullptr;
}
}  // namespace

void TurnController::update() {
  const int seat = MatchProgress::seat;
  // 1. the computer rolls its own dice once it is ready
  if (isComputerSeat(seat)) {
    if (DiceBody* body = activeDiceBody(world()); body && body->acceptsTap) {
      // Cleared at once so that the following frames do not schedule the same roll again.
      body->acceptsTap = false;
      double delay = MatchConfig::mode == GameMode::Challenge
                         ? world().random().range(timing::kStakeThinkMin, timing::kStakeThinkMax)
                         : timing::kComputerRoll;
      invoke(calls::computerTap, delay);
    }
  }
  // 2. the first turn of the match: show the current seat's dice
  if (seat >= 1 && seat <= 4) {
    // Nonzero stepsLeft means a roll is still being played out, and the isInvoking test keeps each
    // frame from queuing another call.
    engine::GameObject* dice = playerDice[seat - 1].get();
    if (dice && !dice->activeSelf() && MatchProgress::stepsLeft == 0 && !isInvoking(calls::showTurnDice))
      invoke(calls::showTurnDice, timing::kShowDice);
  }
}

// m_rollPending closes the gap between the roll and diceValueSet, during which a second roll must
// not start.
bool TurnController::mayRoll() const {
  return m_match && !m_rollPending && m_match->mayRoll(MatchProgress::seat);
}

// The pointer returned is to m_roll, which the next call that gets past mayRoll overwrites.
const rules::RollOutcome* TurnController::rollDice(int drawnFace) {
  if (!mayRoll()) return nullptr;
  m_roll = m_match->roll(drawnFace);
  if (!m_roll.accepted) return nullptr;
  m_rollPending = !m_roll.forfeited;  // a void six is not handed on: the turn passes instead
  return &m_roll;
}

int TurnController::sixesInRow(int seat) const {
  const rules::SeatState* s = m_match ? m_match->seatState(seat) : nullptr;
  return s ? s->sixes.inRow : 0;
}

int TurnController::rollsMade(int seat) const {
  const rules::SeatState* s = m_match ? m_match->seatState(seat) : nullptr;
  return s ? s->sixes.rolls : 0;
}

// m_offered is set by diceValueSet and cleared by moveToken, so a tap made before the roll is
// handed on, or after a token has been chosen, is refused.
bool TurnController::offers(int seat, int index) const {
  return m_offered && m_match && m_match->mayMove(seat, index);
}

void TurnController::diceValueSet() {
  if (!m_rollPending) return;  // nothing rolled, or this roll is being played already
  m_rollPending = false;
  const rules::RollOutcome roll = m_roll;
  for (SafeSquare* s : world().findObjectsOfType<SafeSquare>()) s->currentSeatToFront();
  // Set before any token walks; while it is above zero, update does not bring up a dice.
  MatchProgress::stepsLeft = roll.face;
  if (DiceBody* body = diceBodyOf(roll.seat)) body->acceptsTap = false;

  bool anyOut = false;
  for (int i = 0; i < 4; ++i) anyOut = anyOut || m_match->token(roll.seat, i).outOfYard;
  if (roll.turnPassed) {
    if (anyOut)  // tokens out, none of which can use it: none blinks
      for (int i = 0; i < 4; ++i)
        if (Token* t = tokenOf(roll.seat, i)) setMark(t->gameObject(), 0);
    // The match has already moved its turn on, so passTurn only copies the new holder to the
    // board; the roller is still known from the local copy of the roll.
    passTurn();
    if (!anyOut) MatchProgress::lastMoveRoll = roll.face;  // nothing out and no six: the roll is wasted
    // No walk will count the steps down, and update needs zero here before it shows a dice.
    MatchProgress::stepsLeft = 0;
  } else {
    if (roll.allInYard) {
      // every token in the yard and a six: the first one comes out by itself
      if (Token* t = tokenOf(roll.seat, 0)) setMark(t->gameObject(), 1);
    } else {
      for (int i = 0; i < 4; ++i)
        if (Token* t = tokenOf(roll.seat, i))
          setMark(t->gameObject(), std::count(roll.candidates.begin(), roll.candidates.end(), i) > 0 ? 1 : 0);
    }
    // Must be true before the scheduled autoMove taps a token, since moveToken refuses a token
    // that offers rejects.
    m_offered = true;
    if (roll.loneToken >= 0) {
      autoMoveToken = seatTokens[roll.seat - 1][roll.loneToken];
      invoke(calls::autoMove, timing::kLoneTokenMove);
    }
    // With fewer than two candidates autoMoveComputer returns without choosing, so it does not
    // replace the lone token set above.
    if (isComputerSeat(roll.seat)) autoMoveComputer();
  }
}

// Asks the match for the move and keeps the answer in m_move, which move, walkStep and moveEnded
// then play out. Clearing m_offered makes a second tap on the same roll fail.
const rules::MoveOutcome* TurnController::moveToken(int seat, int index) {
  if (!offers(seat, index)) return nullptr;
  rules::MoveOutcome move = m_match->move(index);
  if (!move.accepted) return nullptr;
  m_offered = false;
  m_move = std::move(move);
  // Only tokens whose mark is 1 are reset; other marks stay as they are.
  for (int i = 0; i < 4; ++i)
    if (Token* t = tokenOf(seat, i); t && markOf(t->gameObject()) == 1) setMark(t->gameObject(), 0);
  if (engine::GameObject* hl = highlightOf(seat)) hl->setActive(false);
  return &m_move;
}

// Does not decide who is next: the match has done so, and this brings MatchProgress::seat and the
// dice in line.
void TurnController::passTurn() {
  if (!m_match) return;
  MatchProgress::seat = m_match->turn();  // 0 once the match is over
  showTurnDice();
}

// The turn has not changed, so the same dice stays in view and only has to accept a tap.
void TurnController::rollAgain() {
  if (DiceBody* body = diceBodyOf(MatchProgress::seat)) body->acceptsTap = true;
}

// Seat 0, the value after the match is over, matches no dice, so all four are hidden.
void TurnController::showTurnDice() {
  const int seat = MatchProgress::seat;
  for (int s = 1; s <= 4; ++s)
    if (s != seat)
      if (engine::GameObject* d = playerDice[s - 1].get()) d->setActive(false);
  if (seat >= 1 && seat <= 4)
    if (engine::GameObject* d = playerDice[seat - 1].get()) d->setActive(true);
}

// Goes through the token's own tap. If the token is gone by the time the delayed call runs,
// nothing happens.
void TurnController::autoMove() {
  if (engine::GameObject* token = autoMoveToken.get())
    if (auto* c = token->getComponent<Token>()) c->tap();
}

// The Dice component sits on the dice object itself, while the DiceBody that update checks sits on
// its first child.
void TurnController::computerTap() {
  engine::GameObject* dice = world().find(objects::activeDice);
  if (!dice) {
    engine::warnOnce("TurnController: no active object named \"Dice\"; the computer cannot roll");
    return;
  }
  if (auto* d = dice->getComponent<Dice>()) d->rollAnimation();
}

int TurnController::homeCount(const std::string& colour) const {
  return m_match ? m_match->tokensHome(seatOfColour(colour)) : 0;
}

void TurnController::exposeFields(engine::FieldSink& s) const {
  s.field("seat", MatchProgress::seat);
  s.field("stepsLeft", MatchProgress::stepsLeft);
  s.field("turn", m_match ? m_match->turn() : 0);
  s.field("blueTokensHome", homeCount("Blue"));
  s.field("yellowTokensHome", homeCount("Yellow"));
  s.field("greenTokensHome", homeCount("Green"));
  s.field("redTokensHome", homeCount("Red"));
  std::vector<std::string> places;
  for (int seat : m_places) places.push_back(colourOfSeat(seat));
  s.field("places", engine::FieldValue(places));
  std::vector<int64_t> finished;
  // Always four entries, seat 1 first, each 1 or 0; a seat outside the match reads 0.
  for (int seat = 1; seat <= 4; ++seat) finished.push_back(seatFinished(seat));
  s.field("finished", engine::FieldValue(finished));
  s.field("stepDistance", stepDistance);
}

}  // namespace game
