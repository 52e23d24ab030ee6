// Token paths, which tokens may use a roll, and what a move earns. The walk is
// what the other device replays from a step count, so its edge cases are the
// ones where the two boards could disagree: the wrap, the turn into the home
// column, and the centre.
#include <gtest/gtest.h>

#include "game/online/match/TokenPath.h"

using namespace game::online;

namespace {
// Drives the board rules as pure functions over small place values: a square, the squares left to
// the centre, and whether the token has left the yard. A token enters on its colour's start
// square, walks the shared track and then its own column, and each walk returns the squares passed
// plus the new place to continue from. The later cases take such places and decide what a roll
// allows, when a token is captured and who rolls next. Nothing is kept between calls, so each case
// builds the places it needs.
constexpr int kBlue = 1, kYellow = 2, kGreen = 3, kRed = 4;
TokenPlace onTrack(int square) { return {square, kOutsideColumn, true}; }
TokenPlace inYard() { return {}; }
// Square and remaining count must be given in step: Green's column runs from 59 to 64, so square
// 62 goes with 2 left.
TokenPlace inColumn(int square, int left) { return {square, left, true}; }
}  // namespace

TEST(TokenPath, WalksWrapAndTurnIntoTheirOwnColumn) {
  struct Case {
    int seat;
    TokenPlace from;
    int steps;
    std::vector<int> squares;
    int leftAtEnd;
  };
  // The last number is the count left at the end, which stays 6 anywhere on the track. Yellow from
  // 51 with 2 steps enters its column at 53 (5 left) and stops on 54 (4 left).
  const Case cases[] = {
      {kBlue, onTrack(52), 3, {1, 2, 3}, 6},       {kYellow, onTrack(51), 2, {53, 54}, 4},
      {kGreen, onTrack(11), 3, {12, 59, 60}, 4},  // 13 is skipped
      {kRed, onTrack(24), 4, {25, 65, 66, 67}, 3}, {kBlue, onTrack(37), 2, {38, 71}, 5},
      {kGreen, onTrack(51), 3, {52, 1, 2}, 6},  // only Yellow turns off at 51
  };
  for (const Case& c : cases) {
    const auto walk = walkFrom(c.seat, c.from, c.steps);
    // A refused walk is empty, so this must stop the test before the result is dereferenced.
    ASSERT_TRUE(walk) << c.seat;
    EXPECT_EQ(walk->squares, c.squares) << c.seat;
    EXPECT_EQ(walk->end.squaresToCentre, c.leftAtEnd) << c.seat;
    EXPECT_FALSE(walk->reachedCentre);
  }
}

// The 56 are 50 track steps and 6 column steps. Green goes from 14 to 52 in 38, from there to 12
// in 12 more, then from 59 to 64 in 6.
TEST(TokenPath, EveryColourWalksFiftySixSquaresFromStartToCentre) {
  for (int seat = 1; seat <= 4; ++seat) {
    const auto out = leaveYard(seat, inYard());
    ASSERT_TRUE(out);
    TokenPlace place = *out;
    int steps = 0;
    // The square just behind the start, with the wrap handled: Yellow starts on 1 and skips 52,
    // Green starts on 14 and skips 13.
    const int skipped = place.square == 1 ? 52 : place.square - 1;  // never stood on
    while (!place.atCentre()) {
      const auto walk = walkFrom(seat, place, 1);
      ASSERT_TRUE(walk) << seat << " at " << place.square;
      EXPECT_NE(walk->end.square, skipped);
      place = walk->end;
      ++steps;
    }
    EXPECT_EQ(steps, 56) << seat;
    // The centre still counts as part of the colour's own column.
    EXPECT_TRUE(inOwnHomeColumn(seat, place.square));
  }
}

TEST(TokenPath, TheCentreTakesAnExactRollOnly) {
  const TokenPlace twoLeft = inColumn(62, 2);  // Green, two squares from its centre 64
  const auto exact = walkFrom(kGreen, twoLeft, 2);
  ASSERT_TRUE(exact);
  EXPECT_TRUE(exact->reachedCentre);
  EXPECT_EQ(exact->end.square, 64);
  EXPECT_TRUE(exact->end.atCentre());
  // a replayed walk the board cannot make is refused, not drawn past the centre
  EXPECT_FALSE(walkFrom(kGreen, twoLeft, 3));
  EXPECT_FALSE(walkFrom(kGreen, exact->end, 1));
  // Walking never takes a token out of the yard; that is left to leaveYard, which in turn refuses
  // a token already out.
  EXPECT_FALSE(walkFrom(kGreen, inYard(), 2));
  EXPECT_FALSE(leaveYard(kGreen, onTrack(20)));
}

TEST(TokenPath, RollPlans) {
  struct Case {
    const char* what;
    std::array<TokenPlace, 4> tokens;
    int roll;
    RollOutcome outcome;
    std::vector<int> candidates;
    bool highlight;
  };
  // With all four in the yard, a six moves token 0 without asking, but two yard tokens beside
  // others still give a choice. A column token with 3 left cannot use a 4 or a 6. A lone candidate
  // on the track moves by itself and is highlighted all the same.
  const Case cases[] = {
      {"all in the yard, no six",
       {inYard(), inYard(), inYard(), inYard()},
       5,
       RollOutcome::PassTurn,
       {},
       false},
      {"all in the yard, a six",
       {inYard(), inYard(), inYard(), inYard()},
       6,
       RollOutcome::MoveByItself,
       {0},
       false},
      {"a six: yard and track",
       {onTrack(5), inYard(), inYard(), inYard()},
       6,
       RollOutcome::Choose,
       {0, 1, 2, 3},
       true},
      {"one out, no six",
       {inYard(), onTrack(20), inYard(), inYard()},
       3,
       RollOutcome::MoveByItself,
       {1},
       true},
      {"column too short",
       {inColumn(61, 3), inYard(), inYard(), inYard()},
       4,
       RollOutcome::PassTurn,
       {},
       false},
      {"a six serves no column token",
       {inColumn(61, 3), {64, kFinished, true}, inYard(), inYard()},
       6,
       RollOutcome::Choose,
       {2, 3},
       true},
  };
  for (const Case& c : cases) {
    const RollPlan plan = planRoll(c.tokens, c.roll);
    EXPECT_EQ(plan.outcome, c.outcome) << c.what;
    EXPECT_EQ(plan.candidates, c.candidates) << c.what;
    EXPECT_EQ(plan.highlight, c.highlight) << c.what;
    // The token to move is checked only when no choice is left to the player; the candidate list
    // is then never empty.
    if (c.outcome == RollOutcome::MoveByItself) {
      EXPECT_EQ(plan.tokenToMove, c.candidates.front()) << c.what;
    }
  }
}

TEST(TokenPath, CapturesOnlyAtRestOffTheSafeSquares) {
  EXPECT_TRUE(restCaptures(kBlue, onTrack(20), kGreen, onTrack(20), false));
  // The caller passes in whether the square is safe, and that flag alone prevents the capture
  // here, since seats and squares would otherwise allow it.
  EXPECT_FALSE(restCaptures(kBlue, onTrack(14), kGreen, onTrack(14), true));
  EXPECT_FALSE(restCaptures(kBlue, onTrack(20), kBlue, onTrack(20), false));
  EXPECT_FALSE(restCaptures(kBlue, onTrack(20), kGreen, onTrack(21), false));
  const TokenPlace captured = capturedPlace(onTrack(20));
  EXPECT_FALSE(captured.outOfYard);
  EXPECT_EQ(captured.squaresToCentre, kOutsideColumn);
  // A captured token is back in the yard, so it can leave again and re-enters on Green's start
  // square.
  EXPECT_EQ(leaveYard(kGreen, captured)->square, 14);
}

TEST(TokenPath, WhatAMoveEarns) {
  EXPECT_EQ(afterMove(false, false, false, false, 0), AfterMove::PassTurnLater);
  EXPECT_EQ(afterMove(true, false, false, false, 0), AfterMove::RollAgain);
  EXPECT_EQ(afterMove(false, true, false, false, 0), AfterMove::RollAgain);
  EXPECT_EQ(afterMove(false, false, true, false, 0), AfterMove::RollAgain);
  // The fourth flag earns another roll while the last number is 3. At 4 the seat is finished, and
  // that outranks the extra roll the first flag would have earned.
  EXPECT_EQ(afterMove(false, false, false, true, 3), AfterMove::RollAgain);
  EXPECT_EQ(afterMove(true, false, false, true, 4), AfterMove::SeatFinished);
}
