#pragma once
// Plays an offline match forward through its own rules, for tests that need a
// match decided without playing it all: the board is laid out from a state the
// match carries on from, and the last move is rolled and walked for real.
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/ludo/Dice.h"
#include "game/ludo/TurnController.h"
#include "ludo/rules/Match.hpp"
#include "tests/support/Frames.h"

namespace testsupport {

/// `seat`'s four tokens come home: three stand at the centre, the fourth, one step away, holds
/// the turn and walks in on a roll of 1 (tapped for a person, rolled by the computer for its
/// seat). Steps `world` until it is in; false when it never got there within `seconds`.
inline bool finishSeat(engine::World& world, int seat, double seconds = 10) {
  game::TurnController* gm = game::TurnController::instance.get();
  if (!gm || !gm->match()) return false;
  ludo::rules::MatchState state = gm->match()->state();
  for (ludo::rules::SeatState& s : state.seats) {
    if (s.seat != seat) continue;
    s.sixes.earlySix = true;  // the roll of 1 is not turned into the early six
    ludo::rules::TokenState lastStep = ludo::rules::leftYard(seat);
    ludo::rules::Walk walk;
    for (int step = 0; step < 55; ++step)  // 55 of the 56 steps from the start square to the centre
      if (ludo::rules::walkFrom(seat, lastStep, 1, walk)) lastStep = walk.end;
    for (int i = 0; i < 3; ++i)
      s.tokens[static_cast<size_t>(i)] = {lastStep.square + 1, ludo::rules::kFinished, true};
    s.tokens[3] = lastStep;
  }
  state.turn = seat;
  state.phase = ludo::rules::Phase::Roll;
  state.candidates.clear();
  gm->restore(std::move(state));
  engine::GameObject* dice = gm->playerDice[static_cast<size_t>(seat - 1)].get();
  auto* d = dice ? dice->getComponent<game::Dice>() : nullptr;
  if (!d) return false;
  d->lowestRoll = d->rollLimit = 1;
  if (!gm->isComputerSeat(seat))
    if (game::DiceBody* body = gm->diceBodyOf(seat)) body->onMouseUpAsButton();
  for (double t = 0; t < seconds; t += kFrame) {
    if (gm->match()->tokensHome(seat) == 4 && game::MatchProgress::stepsLeft == 0) return true;
    world.step(kFrame);
  }
  return false;
}

}  // namespace testsupport
