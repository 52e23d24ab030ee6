/*
 * Decides what a roll allows, walks a token square by square and judges what the move earns. The
 * board's geometry comes from the shared ludo functions. Places are taken by const reference and
 * new ones returned, so the caller has to store the result.
 */
#include "game/online/match/TokenPath.h"

#include "game/ludo/BoardPath.h"

namespace game::online {

int startSquareOfSeat(int seat) { return ludo::startSquareOfSeat(seat); }

int nextSquare(int seat, int square) { return ludo::nextSquareOfSeat(seat, square); }

bool inOwnHomeColumn(int seat, int square) { return ludo::inHomeColumnOfSeat(seat, square); }

bool mayUseRoll(const TokenPlace& token, int roll) {
  return ludo::tokenMayUseRoll(token.outOfYard, token.squaresToCentre, roll);
}

RollPlan planRoll(const std::array<TokenPlace, 4>& tokens, int roll) {
  RollPlan plan;
  bool anyOut = false;
  // A token at the centre still counts as out, since walkFrom keeps its outOfYard flag. The
  // shortcut below is therefore for four tokens in the yard only.
  for (const TokenPlace& t : tokens) anyOut = anyOut || t.outOfYard;
  if (!anyOut) {
    if (roll >= 6) {
      plan.outcome = RollOutcome::MoveByItself;
      plan.candidates = {0};
      plan.tokenToMove = 0;
    }
    return plan;
  }
  for (int i = 0; i < 4; ++i)
    if (mayUseRoll(tokens[i], roll)) plan.candidates.push_back(i);
  plan.highlight = !plan.candidates.empty();
  if (plan.candidates.size() == 1) {
    plan.outcome = RollOutcome::MoveByItself;
    plan.tokenToMove = plan.candidates.front();
  } else if (plan.candidates.size() > 1) {
    plan.outcome = RollOutcome::Choose;
  }
  return plan;
}

std::optional<Walk> walkFrom(int seat, const TokenPlace& from, int steps) {
  if (startSquareOfSeat(seat) == 0 || !from.outOfYard || from.atCentre() || steps < 1 ||
      steps > from.squaresToCentre)
    return std::nullopt;
  Walk walk;
  walk.end = from;
  // Only squares in the home column lower the distance, so it stays 6 along the track. Blue on 38
  // walking 3 passes 71, 72 and 73 and ends with 3 left.
  for (int i = 0; i < steps; ++i) {
    walk.end.square = nextSquare(seat, walk.end.square);
    if (inOwnHomeColumn(seat, walk.end.square)) walk.end.squaresToCentre -= 1;
    walk.squares.push_back(walk.end.square);
  }
  // The 0 is replaced by kFinished, which is what atCentre tests and what stops later walks.
  if (walk.end.squaresToCentre == 0) {
    walk.end.squaresToCentre = kFinished;
    walk.reachedCentre = true;
  }
  return walk;
}

std::optional<TokenPlace> leaveYard(int seat, const TokenPlace& from) {
  if (startSquareOfSeat(seat) == 0 || from.outOfYard) return std::nullopt;
  return TokenPlace{startSquareOfSeat(seat), kOutsideColumn, true};
}

TokenPlace capturedPlace(const TokenPlace& from) { return TokenPlace{from.square, kOutsideColumn, false}; }

bool restCaptures(int moverSeat, const TokenPlace& mover, int otherSeat, const TokenPlace& other,
                  bool safeSquare) {
  // Home columns are ruled out first; only tokens on the common track can meet.
  const bool onTrack = mover.outOfYard && other.outOfYard && mover.squaresToCentre == kOutsideColumn &&
                       other.squaresToCentre == kOutsideColumn;
  return onTrack && moverSeat != otherSeat && mover.square == other.square && !safeSquare;
}

AfterMove afterMove(bool rolledSix, bool captured, bool leftYard, bool reachedCentre, int tokensAtCentre) {
  // Tested first, so a six that brings the fourth token home ends the seat's play instead of
  // earning another roll.
  if (reachedCentre && tokensAtCentre >= 4) return AfterMove::SeatFinished;
  if (rolledSix || captured || leftYard || reachedCentre) return AfterMove::RollAgain;
  return AfterMove::PassTurnLater;
}

}  // namespace game::online
