#include "game/online/match/TokenPath.h"

namespace game::online {

namespace {
struct ColourPath {
  int start;        // the first square out of the yard
  int lastTrack;    // the last track square it walks
  int columnFirst;  // the first square of its home column
};
// seats 1..4: Blue, Yellow, Green, Red
constexpr std::array<ColourPath, 4> kPaths = {{{40, 38, 71}, {1, 51, 53}, {14, 12, 59}, {27, 25, 65}}};

const ColourPath* pathOf(int seat) { return seat >= 1 && seat <= 4 ? &kPaths[seat - 1] : nullptr; }
}  // namespace

int startSquareOfSeat(int seat) {
  const ColourPath* path = pathOf(seat);
  return path ? path->start : 0;
}

int nextSquare(int seat, int square) {
  const ColourPath* path = pathOf(seat);
  if (!path) return 0;
  if (square == path->lastTrack) return path->columnFirst;
  if (square == kTrackSquares) return 1;
  return square + 1;
}

bool inOwnHomeColumn(int seat, int square) {
  const ColourPath* path = pathOf(seat);
  return path && square >= path->columnFirst && square < path->columnFirst + kColumnLength;
}

bool mayUseRoll(const TokenPlace& token, int roll) {
  if (roll >= 6) return token.squaresToCentre == kOutsideColumn;
  return token.outOfYard && token.squaresToCentre >= roll;
}

RollPlan planRoll(const std::array<TokenPlace, 4>& tokens, int roll) {
  RollPlan plan;
  bool anyOut = false;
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
  if (!pathOf(seat) || !from.outOfYard || from.atCentre() || steps < 1 || steps > from.squaresToCentre)
    return std::nullopt;
  Walk walk;
  walk.end = from;
  for (int i = 0; i < steps; ++i) {
    walk.end.square = nextSquare(seat, walk.end.square);
    if (inOwnHomeColumn(seat, walk.end.square)) walk.end.squaresToCentre -= 1;
    walk.squares.push_back(walk.end.square);
  }
  if (walk.end.squaresToCentre == 0) {
    walk.end.squaresToCentre = kFinished;
    walk.reachedCentre = true;
  }
  return walk;
}

std::optional<TokenPlace> leaveYard(int seat, const TokenPlace& from) {
  if (!pathOf(seat) || from.outOfYard) return std::nullopt;
  return TokenPlace{startSquareOfSeat(seat), kOutsideColumn, true};
}

TokenPlace capturedPlace(const TokenPlace& from) { return TokenPlace{from.square, kOutsideColumn, false}; }

bool restCaptures(int moverSeat, const TokenPlace& mover, int otherSeat, const TokenPlace& other,
                  bool safeSquare) {
  const bool onTrack = mover.outOfYard && other.outOfYard && mover.squaresToCentre == kOutsideColumn &&
                       other.squaresToCentre == kOutsideColumn;
  return onTrack && moverSeat != otherSeat && mover.square == other.square && !safeSquare;
}

AfterMove afterMove(bool rolledSix, bool captured, bool leftYard, bool reachedCentre, int tokensAtCentre) {
  if (reachedCentre && tokensAtCentre >= 4) return AfterMove::SeatFinished;
  if (rolledSix || captured || leftYard || reachedCentre) return AfterMove::RollAgain;
  return AfterMove::PassTurnLater;
}

}  // namespace game::online
