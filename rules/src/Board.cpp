/*
 * Answers questions about squares and walks from one table of seat paths, keeping no state of its
 * own. walkFrom repeats nextSquare for each step and uses inHomeColumn to count down the steps
 * left to the centre.
 */
#include "ludo/rules/Board.hpp"

#include <algorithm>

namespace ludo::rules {

namespace {
struct SeatPath {
  int start;        // the first square out of the yard
  int lastTrack;    // the last track square it walks
  int columnFirst;  // the first square of its home column
};
// by seat 1..4: Blue, Yellow, Green, Red
constexpr std::array<SeatPath, kSeats> kPaths = {{{40, 38, 71}, {1, 51, 53}, {14, 12, 59}, {27, 25, 65}}};
}  // namespace

int startSquare(int seat) { return validSeat(seat) ? kPaths[seat - 1].start : 0; }

// The turn into the home column is tested before the wrap from 52 to 1. There is no stop at the
// centre (Yellow 58 gives 59), so walkFrom limits the steps beforehand.
int nextSquare(int seat, int square) {
  if (!validSeat(seat)) return 0;
  const SeatPath& path = kPaths[seat - 1];
  if (square == path.lastTrack) return path.columnFirst;
  return square == kTrackSquares ? 1 : square + 1;
}

bool inHomeColumn(int seat, int square) {
  if (!validSeat(seat)) return false;
  const int first = kPaths[seat - 1].columnFirst;
  return square >= first && square < first + kHomeColumnLength;
}

bool isSafeSquare(int square) {
  return std::find(kSafeSquares.begin(), kSafeSquares.end(), square) != kSafeSquares.end();
}

// A token at the centre holds -1 steps and so fails both tests. With 3 steps left, rolls 1 to 3
// serve and 4 does not.
bool mayUseRoll(const TokenState& token, int roll) {
  if (roll >= kSix) return token.stepsToCentre == kOutsideColumn;
  return roll >= 1 && token.outOfYard && token.stepsToCentre >= roll;
}

bool walkFrom(int seat, const TokenState& from, int steps, Walk& walk) {
  if (!validSeat(seat) || !from.outOfYard || from.atCentre() || steps < 1 || steps > from.stepsToCentre)
    return false;
  walk = Walk{};
  walk.end = from;
  for (int i = 0; i < steps; ++i) {
    walk.end.square = nextSquare(seat, walk.end.square);
    // Only column squares count: Yellow on 50 walking 3 reaches 51, 53 and 54, and its steps go 6,
    // 6, 5, 4.
    if (inHomeColumn(seat, walk.end.square)) walk.end.stepsToCentre -= 1;
    walk.squares.push_back(walk.end.square);
  }
  if (walk.end.stepsToCentre == 0) {
    walk.end.stepsToCentre = kFinished;
    walk.reachedCentre = true;
  }
  return true;
}

TokenState leftYard(int seat) { return TokenState{startSquare(seat), kOutsideColumn, true}; }

}  // namespace ludo::rules
