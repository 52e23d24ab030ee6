// The turn controller: taking a roll, marking candidates, passing the turn,
// rolling for the computer and showing the current seat's dice.
#include "game/ludo/TurnController.h"
#include "game/core/CallNames.h"
#include "game/core/DataNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/ludo/BoardPath.h"
#include "game/ludo/Dice.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/SafeSquare.h"
#include "game/ludo/Seats.h"
#include "game/ludo/Token.h"

namespace game {

using namespace ludo;

void TurnController::start() {
  instance = engine::Ref<TurnController>(this);
  speed = 0.025f;
  // the slider's value as it stands, without the floor a slider change applies
  stepDistance = (speedSlider ? speedSlider->value() : 0.0f) * 0.15f;
  rollAgain = false;
}

void TurnController::setDice(engine::GameObject* seat1, engine::GameObject* seat2, engine::GameObject* seat3,
                             engine::GameObject* seat4) {
  // Seat s sits at index s - 1; diceBodyOf, update and showTurnDice rely on that.
  playerDice = {Obj(seat1), Obj(seat2), Obj(seat3), Obj(seat4)};
}

bool TurnController::seatFinished(int seat) const {
  switch (seat) {
    case 1: return seat1Finished;
    case 2: return seat2Finished;
    case 3: return seat3Finished;
    case 4: return seat4Finished;
    default: return false;
  }
}

// False for all seats outside a computer match; within one, the main seat counts as the computer's
// only when allSeatsByComputer is set.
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

DiceBody* TurnController::diceBodyOf(int seat) const {
  if (seat < 1 || seat > 4) return nullptr;
  engine::GameObject* dice = playerDice[seat - 1].get();
  engine::GameObject* body = dice ? dice->child(0) : nullptr;
  return body ? body->getComponent<DiceBody>() : nullptr;
}

engine::Vec3 TurnController::squarePosition(int square) const {
  if (square < 0 || square >= static_cast<int>(squares.size())) return {};
  engine::GameObject* point = squares[square].get();
  return point ? point->transform().position() : engine::Vec3{};
}

namespace {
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
      // Cleared before the delayed roll is queued: update runs again and again, and with the flag
      // still set each run would queue another computerTap.
      body->acceptsTap = false;
      double delay = MatchConfig::mode == GameMode::Challenge
                         ? world().random().range(timing::kStakeThinkMin, timing::kStakeThinkMax)
                         : timing::kComputerRoll;
      invoke(calls::computerTap, delay);
    }
  }
  // 2. a finished seat loses its turn
  for (int s = 1; s <= 4; ++s)
    if (seatFinished(s) && MatchProgress::seat == s) passTurn();
  // 3. the first turn of the match: show the current seat's dice
  const int now = MatchProgress::seat;
  if (now >= 1 && now <= 4) {
    engine::GameObject* dice = playerDice[now - 1].get();
    // The dice stays hidden until the delayed call runs, so isInvoking is what keeps later updates
    // from queueing the same call again.
    if (dice && !dice->activeSelf() && MatchProgress::stepsLeft == 0 && !isInvoking(calls::showTurnDice))
      invoke(calls::showTurnDice, timing::kShowDice);
  }
}

// A roll ends in one of three ways: the turn passes, a single usable token is queued for autoMove,
// or several marked tokens wait for a tap or for autoMoveComputer's choice.
void TurnController::diceValueSet() {
  if (rollAgain) return;  // this seat's six is still being played
  for (SafeSquare* s : world().findObjectsOfType<SafeSquare>()) s->currentSeatToFront();
  MatchProgress::stepsLeft = MatchProgress::roll;
  // A six keeps the turn: walkStep sees rollAgain when the steps are used up and unlocks the dice
  // for the same seat.
  if (MatchProgress::stepsLeft == 6) rollAgain = true;
  const int seat = MatchProgress::seat;
  if (DiceBody* body = diceBodyOf(seat)) body->acceptsTap = false;

  engine::GameObject* group = world().find(colourOfSeat(seat));
  std::vector<engine::GameObject*> tokens;
  if (group)
    for (auto& child : group->children())
      if (child->getComponent<Token>()) tokens.push_back(child.get());
  bool anyOut = false;
  for (auto* t : tokens) anyOut = anyOut || t->getComponent<Token>()->outOfYard;

  const int roll = MatchProgress::stepsLeft;
  if (!anyOut && roll != 6) {
    // nothing out and no six: the roll is wasted
    passTurn();
    MatchProgress::lastMoveRoll = roll;
    // Back to 0 because the centre areas' capture test and update's dice check both wait for that.
    MatchProgress::stepsLeft = 0;
  } else if (anyOut) {
    std::vector<engine::GameObject*> candidates;
    for (auto* t : tokens) {
      const Token& c = *t->getComponent<Token>();
      // a six serves only tokens in the yard or on the track; a smaller roll
      // any token out with enough steps left
      bool can = tokenMayUseRoll(c.outOfYard, c.homeStepsLeft, roll);
      // The marks are also how autoMoveComputer finds its candidates, so a token that cannot move
      // must lose the mark of an earlier roll.
      setMark(*t, can ? 1 : 0);
      if (can) candidates.push_back(t);
    }
    // With two tokens out, 6 and 2 home steps left, a roll of 3 leaves only the first, which then
    // moves by itself. Two or more candidates queue nothing here.
    if (candidates.size() == 1) {
      autoMoveToken = Obj(candidates.front());
      invoke(calls::autoMove, timing::kLoneTokenMove);
    } else if (candidates.empty()) {
      // A six that no token can use has to give up its extra roll, or the next diceValueSet would
      // return at its first line.
      rollAgain = false;
      MatchProgress::stepsLeft = 0;
      passTurn();
    }
  } else if (!tokens.empty()) {
    // every token in the yard and a six: the first one comes out by itself
    setMark(*tokens.front(), 1);
    autoMoveToken = Obj(tokens.front());
    invoke(calls::autoMove, timing::kLoneTokenMove);
  }
  // The seat is read afresh, since passTurn may have run above.
  if (isComputerSeat(MatchProgress::seat)) autoMoveComputer();
}

// Steps to the next seat, calling itself while that seat has finished, and shows the dice of the
// seat it ends on.
void TurnController::passTurn() {
  sixesInRow = 0;
  // once every seat of the cycle has finished there is no one left to pass to
  bool someoneLeft = false;
  for (int s = 1; s <= 4; ++s) someoneLeft = someoneLeft || (seatInPlay(s) && !seatFinished(s));
  // Without this return the loop below would keep calling passTurn with no unfinished seat to stop
  // at.
  if (!someoneLeft) return;
  MatchProgress::seat = nextSeat(MatchProgress::seat);
  // If seat 2 has finished and follows seat 1, the inner call moves on to 3; back here the loop
  // compares against 3 and finds nothing to skip.
  for (int s = 1; s <= 4; ++s)
    if (seatFinished(s) && MatchProgress::seat == s) passTurn();
  showTurnDice();
}

void TurnController::showTurnDice() {
  const int seat = MatchProgress::seat;
  // Hiding the others matters beyond looks: the computer's roll finds the dice by the name
  // objects::activeDice, which then leads to this seat's.
  for (int s = 1; s <= 4; ++s)
    if (s != seat)
      if (engine::GameObject* d = playerDice[s - 1].get()) d->setActive(false);
  if (seat >= 1 && seat <= 4)
    if (engine::GameObject* d = playerDice[seat - 1].get()) d->setActive(true);
}

void TurnController::enableDice(int player) {
  if (DiceBody* body = diceBodyOf(player)) body->acceptsTap = true;
}

void TurnController::autoMove() {
  // Calls tap rather than playerTap, which is for a person and does not steer a computer seat's
  // tokens.
  if (engine::GameObject* token = autoMoveToken.get())
    if (auto* c = token->getComponent<Token>()) c->tap();
}

void TurnController::computerTap() {
  engine::GameObject* dice = world().find(objects::activeDice);
  if (!dice) {
    engine::warnOnce("TurnController: no active object named \"Dice\"; the computer cannot roll");
    return;
  }
  if (auto* d = dice->getComponent<Dice>()) d->rollAnimation();
}

// walkStep reads this before tokenFinished adds the new arrival, so it gets the number of tokens
// already at the centre. An unknown colour counts as 0.
int TurnController::homeCount(const std::string& colour) const {
  if (colour == "Blue") return blueTokensHome;
  if (colour == "Yellow") return yellowTokensHome;
  if (colour == "Green") return greenTokensHome;
  if (colour == "Red") return redTokensHome;
  return 0;
}

void TurnController::exposeFields(engine::FieldSink& s) const {
  s.field("seat", MatchProgress::seat);
  s.field("stepsLeft", MatchProgress::stepsLeft);
  s.field("rollAgain", engine::FieldValue(rollAgain));
  s.field("blueTokensHome", blueTokensHome);
  s.field("yellowTokensHome", yellowTokensHome);
  s.field("greenTokensHome", greenTokensHome);
  s.field("redTokensHome", redTokensHome);
  s.field("placesGiven", placesGiven);
  std::vector<std::string> places;
  // A place is reported as the colour of its token, and as an empty string while no token holds
  // it.
  for (auto& r : placeTokens) places.push_back(r ? groupOf(*r) : std::string());
  s.field("placeTokens", engine::FieldValue(places));
  std::vector<int64_t> finished{seat1Finished, seat2Finished, seat3Finished, seat4Finished};
  s.field("finished", engine::FieldValue(finished));
  s.field("stepDistance", stepDistance);
}

}  // namespace game
