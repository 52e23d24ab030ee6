// The board and the rules for sixes. The walk's edge cases are where two boards
// replaying one move could disagree: the wrap, the turn into the home column,
// and the centre.
#include <gtest/gtest.h>

#include "Seats.h"

#include "ludo/rules/Board.hpp"
#include "ludo/rules/DiceDraw.hpp"
#include "ludo/rules/Sixes.hpp"

using namespace ludo::rules;
using namespace rules_test;

namespace {
TokenState inColumn(int square, int left) { return {square, left, true}; }
}  // namespace

// Each case checks the squares stepped on, in order, and the steps left at the end. A walk ending
// on the track leaves 6; each column square takes one off, so Yellow's second one, 54, leaves 4.
TEST(Board, WalksWrapAndTurnIntoTheirOwnColumn) {
  struct Case {
    int seat;
    TokenState from;
    int steps;
    std::vector<int> squares;
    int leftAtEnd;
  };
  // The track has 52 squares and wraps: Blue from 50 by 4 goes 51, 52, 1, 2. A seat leaves it at
  // its own turning square only: Green goes from 12 to 59, yet passes 51 like any other square.
  const Case cases[] = {
      {kBlue, onTrack(50), 4, {51, 52, 1, 2}, 6},  {kYellow, onTrack(51), 2, {53, 54}, 4},
      {kGreen, onTrack(11), 3, {12, 59, 60}, 4},  // 13 is never stood on by Green
      {kRed, onTrack(24), 4, {25, 65, 66, 67}, 3}, {kBlue, onTrack(37), 2, {38, 71}, 5},
      {kGreen, onTrack(51), 3, {52, 1, 2}, 6},  // only Yellow turns off at 51
  };
  for (const Case& c : cases) {
    Walk walk;
    ASSERT_TRUE(walkFrom(c.seat, c.from, c.steps, walk)) << c.seat;
    EXPECT_EQ(walk.squares, c.squares) << c.seat;
    EXPECT_EQ(walk.end.stepsToCentre, c.leftAtEnd) << c.seat;
    EXPECT_FALSE(walk.reachedCentre);
  }
}

TEST(Board, EveryColourWalksFiftySixSquaresFromStartToCentre) {
  for (int seat = 1; seat <= 4; ++seat) {
    TokenState place = leftYard(seat);
    // The square just behind the start, which the seat never stands on: 39 for a start on 40, and
    // 52 for a start on 1 because of the wrap.
    const int skipped = place.square == 1 ? 52 : place.square - 1;
    int steps = 0;
    while (!place.atCentre()) {
      Walk walk;
      ASSERT_TRUE(walkFrom(seat, place, 1, walk)) << seat << " at " << place.square;
      EXPECT_NE(walk.end.square, skipped);
      place = walk.end;
      ++steps;
    }
    // For Blue, starting on 40: 12 steps to 52, 38 more to square 38, then 6 up the column, 56 in
    // all.
    EXPECT_EQ(steps, 56) << seat;
    EXPECT_TRUE(inHomeColumn(seat, place.square));
    // The next seat, with 4 wrapping to 1, must not count this centre as its own.
    EXPECT_FALSE(inHomeColumn(seat % 4 + 1, place.square));
  }
}

TEST(Board, TheCentreTakesAnExactRollAndTheYardOnlyASix) {
  Walk walk;
  const TokenState twoLeft = inColumn(56, 2);  // Yellow, two squares from its centre
  // A roll that overshoots is refused outright, not walked as far as it goes.
  EXPECT_FALSE(walkFrom(kYellow, twoLeft, 3, walk));
  ASSERT_TRUE(walkFrom(kYellow, twoLeft, 2, walk));
  EXPECT_TRUE(walk.reachedCentre);
  EXPECT_EQ(walk.end.stepsToCentre, kFinished);
  EXPECT_FALSE(walkFrom(kYellow, walk.end, 1, walk)) << "nothing walks on from the centre";
  EXPECT_FALSE(walkFrom(kYellow, TokenState{}, 6, walk)) << "a token in the yard does not walk";

  struct Case {
    TokenState token;
    int roll;
    bool may;
  };
  const Case cases[] = {
      {TokenState{}, 6, true},    {TokenState{}, 5, false},    {onTrack(30), 6, true},
      {onTrack(30), 1, true},     {inColumn(55, 4), 6, false},  // a token in its column cannot use a six
      {inColumn(55, 4), 4, true}, {inColumn(55, 4), 5, false}, {TokenState{58, kFinished, true}, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mayUseRoll(c.token, c.roll), c.may) << c.token.square << " " << c.roll;
}

TEST(Sixes, TheThirdRollIsASixUnlessAnEarlierOneWas) {
  struct Case {
    std::vector<int> drawn, shown;
    std::vector<bool> forfeits;
    int inRowAfter;
  };
  // In the third case the third six forfeits and the row starts again: the fourth six counts 1,
  // the 2 clears it and the last six makes 1.
  const Case cases[] = {
      {{2, 5, 1, 4}, {2, 5, 6, 4}, {false, false, false, false}, 0},
      {{6, 3, 4, 5}, {6, 3, 4, 5}, {false, false, false, false}, 0},  // an early six: the third is plain
      {{6, 6, 6, 6, 2, 6}, {6, 6, 6, 6, 2, 6}, {false, false, true, false, false, false}, 1},
      {{1, 2, 3, 6}, {1, 2, 6, 6}, {false, false, false, false}, 2},  // the given six counts in the row
      {{6, 6, 4, 6}, {6, 6, 4, 6}, {false, false, false, false}, 1},
      {{3, 3, 3, 3}, {3, 3, 6, 3}, {false, false, false, false}, 0},
  };
  for (const Case& c : cases) {
    // One count is carried through all the draws of a case, since applySixRules updates it at each
    // roll.
    SixCount count;
    std::vector<int> shown;
    std::vector<bool> forfeits;
    for (int d : c.drawn) {
      const SixRoll r = applySixRules(count, d);
      shown.push_back(r.face);
      forfeits.push_back(r.forfeitsTurn);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(forfeits, c.forfeits);
    EXPECT_EQ(count.inRow, c.inRowAfter);
  }
}

TEST(DiceDraw, ASeedGivesTheSameFacesAndEveryFaceComes) {
  DiceDraw a(42), b(42), c(43);
  std::array<int, 7> seen{};
  bool differs = false;
  for (int i = 0; i < 600; ++i) {
    const int fa = a.face();
    EXPECT_EQ(fa, b.face());
    differs = differs || fa != c.face();
    // Stops the test before a face outside the range could index past the array; entry 0 stays
    // unused.
    ASSERT_GE(fa, 1);
    ASSERT_LE(fa, 6);
    seen[static_cast<size_t>(fa)] += 1;
  }
  EXPECT_TRUE(differs);
  // An even die gives about 100 of each in 600 draws, so 60 leaves wide room. With the seed fixed
  // the result is the same on each run.
  for (int f = 1; f <= 6; ++f) EXPECT_GT(seen[static_cast<size_t>(f)], 60) << f;
}
