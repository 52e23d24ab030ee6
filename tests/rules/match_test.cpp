// A match as the rules play it: what a roll allows, what a move does, whose
// turn comes next, places and the end, for two, three and four seats, and a
// whole seeded match replayed.
#include <gtest/gtest.h>

#include "Seats.h"

#include "ludo/rules/DiceDraw.hpp"
#include "ludo/rules/Match.hpp"

using namespace ludo::rules;
using namespace rules_test;

namespace {
// Walks one step at a time from the start square until walkFrom refuses, which it does at the
// centre. The token gets the same square and count that real play would give it, with no seat's
// centre written down here.
TokenState atCentre(int seat) {
  TokenState t = leftYard(seat);
  Walk w;
  while (walkFrom(seat, t, 1, w)) t = w.end;
  return t;
}

// A match of `seats` with Blue or the first seat to roll and tokens placed as given.
struct Board {
  std::vector<int> seats = {kBlue, kGreen};
  // AllButLast plays on until one seat is left; FirstFinisher stops at the first seat home.
  MatchEnd end = MatchEnd::AllButLast;
  std::vector<std::tuple<int, int, TokenState>> tokens;  // seat, index, place
  std::vector<int> finished;
  int turn = 0;
  // Takes the state of a fresh match, edits it and builds a second match from the result, so that
  // a test can start in mid-game without playing up to it. Seats that are not in the match are
  // passed over silently when tokens are placed.
  Match make() const {
    Match fresh(MatchOptions{seats, turn, end});
    MatchState st = fresh.state();
    for (auto [seat, index, place] : tokens)
      for (SeatState& s : st.seats)
        if (s.seat == seat) s.tokens[static_cast<size_t>(index)] = place;
    for (SeatState& s : st.seats) {
      s.sixes.rolls = 3;  // past the early-six rule: the drawn face is the face shown
      s.sixes.earlySix = true;
      // Runs after the tokens are placed, so a finished seat ends with all four at the centre
      // whatever was given for it.
      if (std::find(finished.begin(), finished.end(), s.seat) != finished.end()) {
        s.finished = true;
        s.tokens.fill(atCentre(s.seat));
        // Places follow the order of the seats in the state, not the order in `finished`. A test
        // that wants Red placed ahead of Yellow cannot get it by listing Red first.
        st.places.push_back(s.seat);
      }
    }
    return Match(st);
  }
};
}  // namespace

TEST(Match, ARollOffersTheTokensThatMayUseIt) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, TokenState>> blue;
    int face;
    std::vector<int> candidates;
    // The index of the only candidate, or -1 when there are none or several.
    int lone;
    // Set only when a six brings a token out of a full yard. The first case has every token in the
    // yard too, but its 5 moves nothing and the flag stays false.
    bool allInYard;
  };
  // With all four in the yard a six offers token 0 alone, as any of them would do the same. Once
  // token 2 is out on 44, a six offers all four, since moving it and bringing another out now
  // differ.
  const Case cases[] = {
      {"all in the yard, no six", {}, 5, {}, -1, false},
      {"all in the yard, a six: the first comes out", {}, 6, {0}, 0, true},
      {"one out, a six: it or a yard token", {{kBlue, 2, onTrack(44)}}, 6, {0, 1, 2, 3}, -1, false},
      {"one out, not a six: it alone", {{kBlue, 2, onTrack(44)}}, 3, {2}, 2, false},
      {"a token in its column cannot use a six", {{kBlue, 0, {73, 4, true}}}, 6, {1, 2, 3}, -1, false},
      {"the centre takes an exact roll", {{kBlue, 0, {74, 3, true}}}, 4, {}, -1, false},
      {"two out", {{kBlue, 0, onTrack(3)}, {kBlue, 3, onTrack(9)}}, 2, {0, 3}, -1, false},
  };
  for (const Case& c : cases) {
    Board board;
    board.tokens = c.blue;
    Match match = board.make();
    const RollOutcome r = match.roll(c.face);
    ASSERT_TRUE(r.accepted) << c.what;
    EXPECT_EQ(r.candidates, c.candidates) << c.what;
    EXPECT_EQ(r.loneToken, c.lone) << c.what;
    EXPECT_EQ(r.allInYard, c.allInYard) << c.what;
    // A roll nobody can use passes the turn inside roll() itself: Green is next and due to roll,
    // and no move may follow. Otherwise the turn stays with Blue, in the Move phase.
    EXPECT_EQ(r.turnPassed, c.candidates.empty()) << c.what;
    EXPECT_EQ(match.turn(), c.candidates.empty() ? kGreen : kBlue) << c.what;
    EXPECT_EQ(match.phase(), c.candidates.empty() ? Phase::Roll : Phase::Move) << c.what;
  }
}

TEST(Match, OnlyTheTurnHolderRollsOnceAndMovesACandidate) {
  Board board;
  board.tokens = {{kBlue, 1, onTrack(44)}};
  Match match = board.make();
  EXPECT_FALSE(match.mayRoll(kGreen));
  EXPECT_FALSE(match.move(1).accepted) << "no move before a roll";
  ASSERT_TRUE(match.roll(3).accepted);
  EXPECT_FALSE(match.roll(3).accepted) << "no second roll while a move is due";
  EXPECT_FALSE(match.mayMove(kGreen, 1));
  EXPECT_FALSE(match.move(0).accepted) << "a token in the yard cannot use a 3";
  EXPECT_FALSE(match.roll(0).accepted);
  // The refused calls above changed nothing: the 3 rolled earlier still stands and takes the token
  // from 44 to 47.
  const MoveOutcome m = match.move(1);
  ASSERT_TRUE(m.accepted);
  EXPECT_EQ(m.squares, (std::vector<int>{45, 46, 47}));
  EXPECT_TRUE(m.turnPassed);
  EXPECT_EQ(match.turn(), kGreen);
  EXPECT_EQ(match.token(kBlue, 1), onTrack(47));
}

TEST(Match, WhatAMoveEarns) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, TokenState>> tokens;
    int face, token;
    // Each entry is the seat, the token's index and the square it was taken on, in token order.
    std::vector<Capture> captures;
    bool rollAgain;
  };
  // Most cases start Blue on 2 and roll 3, landing on 5. Green standing there goes home and earns
  // Blue another roll; Green on 4 is only passed. On 9, a safe square, and on 40, where Blue comes
  // out, the two colours stand together.
  const Case cases[] = {
      {"a plain move passes the turn", {{kBlue, 0, onTrack(2)}}, 3, 0, {}, false},
      {"a six rolls again", {{kBlue, 0, onTrack(2)}}, 6, 0, {}, true},
      {"leaving the yard rolls again", {}, 6, 0, {}, true},
      {"reaching the centre rolls again", {{kBlue, 0, {75, 1, true}}}, 1, 0, {}, true},
      {"landing on another colour captures it and rolls again",
       {{kBlue, 0, onTrack(2)}, {kGreen, 1, onTrack(5)}},
       3,
       0,
       {{kGreen, 1, 5}},
       true},
      {"every token of another colour there goes home",
       {{kBlue, 0, onTrack(2)}, {kGreen, 1, onTrack(5)}, {kGreen, 3, onTrack(5)}},
       3,
       0,
       {{kGreen, 1, 5}, {kGreen, 3, 5}},
       true},
      {"nothing is captured on a safe square",
       {{kBlue, 0, onTrack(6)}, {kGreen, 1, onTrack(9)}},
       3,
       0,
       {},
       false},
      {"passing over captures nothing", {{kBlue, 0, onTrack(2)}, {kGreen, 1, onTrack(4)}}, 3, 0, {}, false},
      {"the same colour shares a square", {{kBlue, 0, onTrack(2)}, {kBlue, 1, onTrack(5)}}, 3, 0, {}, false},
      {"leaving onto a start square where another stands captures nothing",
       {{kGreen, 0, onTrack(40)}},
       6,
       0,
       {},
       true},
  };
  for (const Case& c : cases) {
    Board board;
    board.tokens = c.tokens;
    Match match = board.make();
    ASSERT_TRUE(match.roll(c.face).accepted) << c.what;
    const MoveOutcome m = match.move(c.token);
    ASSERT_TRUE(m.accepted) << c.what;
    EXPECT_EQ(m.captures, c.captures) << c.what;
    EXPECT_EQ(m.rollAgain, c.rollAgain) << c.what;
    EXPECT_EQ(match.turn(), c.rollAgain ? kBlue : kGreen) << c.what;
    // A captured token is back to the default state, the same as one that never left the yard.
    for (const Capture& cap : c.captures) EXPECT_EQ(match.token(cap.seat, cap.token), TokenState{}) << c.what;
  }
}

TEST(Match, AThirdSixInARowIsVoidAndTheCountSpansTurns) {
  Board board;
  // Two sixes take Blue from 2 to 8 and then 14. A third would land on 20, where Green stands, so
  // a void six that still moved would also capture.
  board.tokens = {{kBlue, 0, onTrack(2)}, {kGreen, 0, onTrack(20)}};
  Match match = board.make();
  ASSERT_TRUE(match.roll(6).accepted);
  ASSERT_TRUE(match.move(0).rollAgain);
  ASSERT_TRUE(match.roll(6).accepted);
  ASSERT_TRUE(match.move(0).rollAgain);
  // The forfeit happens in roll() itself: the turn has already passed when it returns, and no move
  // is asked for.
  const RollOutcome third = match.roll(6);
  EXPECT_TRUE(third.forfeited);
  EXPECT_TRUE(third.turnPassed);
  EXPECT_EQ(match.turn(), kGreen);
  EXPECT_EQ(match.token(kBlue, 0), onTrack(14)) << "the void six moves nothing";
}

TEST(Match, TurnsGoInTheOrderOfPlayAndSkipFinishedSeats) {
  struct Case {
    std::vector<int> seats;
    std::vector<int> finished;
    std::vector<int> order;  // turn holders after each roll that passes
  };
  // Play goes round by seat number, whatever order the seats are listed in: Red, Blue, Green
  // starts with Blue and goes on 3, 4, 1. With Green finished, Yellow is followed directly by Red.
  const Case cases[] = {
      {{kBlue, kGreen}, {}, {3, 1, 3}},
      {{kYellow, kRed}, {}, {4, 2, 4}},
      {{kRed, kBlue, kGreen}, {}, {3, 4, 1, 3}},
      {{kBlue, kYellow, kGreen, kRed}, {}, {2, 3, 4, 1}},
      {{kBlue, kYellow, kGreen, kRed}, {kGreen}, {2, 4, 1, 2}},
  };
  for (const Case& c : cases) {
    Board board;
    board.seats = c.seats;
    board.finished = c.finished;
    Match match = board.make();
    std::vector<int> order;
    for (size_t i = 0; i < c.order.size(); ++i) {
      ASSERT_TRUE(match.roll(2).accepted);  // every token in the yard: the turn passes
      order.push_back(match.turn());
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST(Match, PlacesAndTheEnd) {
  const TokenState lastStep{75, 1, true};  // Blue one step from its centre
  struct Case {
    const char* what;
    std::vector<int> seats;
    MatchEnd end;
    std::vector<int> finishedBefore;
    bool over;
    // Once the match is over this ranks every seat, those still playing being filled in behind the
    // finishers. While it goes on, only the finishers are in it.
    std::vector<int> places;
  };
  const Case cases[] = {
      {"two seats: the first home wins", {kBlue, kGreen}, MatchEnd::AllButLast, {}, true, {1, 3}},
      {"four seats play on after the first", {1, 2, 3, 4}, MatchEnd::AllButLast, {}, false, {1}},
      {"four seats: the third home ends it", {1, 2, 3, 4}, MatchEnd::AllButLast, {2, 4}, true, {2, 4, 1, 3}},
      {"a computer match ends with the first", {1, 2, 3, 4}, MatchEnd::FirstFinisher, {}, true, {1, 2, 3, 4}},
      {"three seats: the second home ends it", {1, 3, 4}, MatchEnd::AllButLast, {4}, true, {4, 1, 3}},
  };
  for (const Case& c : cases) {
    Board board;
    board.seats = c.seats;
    board.end = c.end;
    board.finished = c.finishedBefore;
    // Named explicitly so that Blue makes the deciding move in every case, whoever has finished
    // before.
    board.turn = kBlue;
    // Three tokens are home and token 0 is one step away, so a roll of 1 brings in the last and
    // finishes the seat.
    for (int i = 0; i < 4; ++i) board.tokens.emplace_back(kBlue, i, i == 0 ? lastStep : atCentre(kBlue));
    Match match = board.make();
    ASSERT_TRUE(match.roll(1).accepted) << c.what;
    const MoveOutcome m = match.move(0);
    ASSERT_TRUE(m.accepted) << c.what;
    EXPECT_TRUE(m.seatFinished) << c.what;
    // Reaching the centre normally earns another roll; bringing the last token home does not, as
    // the seat has nothing left to move.
    EXPECT_FALSE(m.rollAgain) << c.what << ": a finished seat's turn ends";
    EXPECT_EQ(m.place, static_cast<int>(c.finishedBefore.size()) + 1) << c.what;
    EXPECT_EQ(match.over(), c.over) << c.what;
    EXPECT_EQ(match.state().places, c.places) << c.what;
    if (!c.over) {
      // Only the case with three seats still playing gets here, and the turn goes from Blue to the
      // next of them.
      EXPECT_EQ(match.turn(), kYellow) << c.what;
    }
  }
}

// Places fill from the back as seats leave: Blue goes first and is fourth, Red third, Green
// second. That leaves Yellow alone, which ends the match and makes it the winner without a token
// home.
TEST(Match, ASeatThatLeavesTakesTheLastPlaceAndTheRestPlayOn) {
  Match four(MatchOptions{{1, 2, 3, 4}, 0, MatchEnd::AllButLast});
  four.retire(kBlue);  // it held the turn: the next seat has it
  EXPECT_EQ(four.turn(), kYellow);
  four.retire(kRed);
  EXPECT_FALSE(four.over());
  // Every token is in the yard, so a 1 moves nothing and hands the turn on.
  ASSERT_TRUE(four.roll(1).accepted);
  EXPECT_EQ(four.turn(), kGreen) << "Red's turn is skipped";
  four.retire(kGreen);
  ASSERT_TRUE(four.over());
  EXPECT_EQ(four.state().places, (std::vector<int>{kYellow, kGreen, kRed, kBlue}));
  EXPECT_EQ(four.winner(), kYellow);
  EXPECT_FALSE(four.roll(6).accepted) << "nothing is played once over";
}

TEST(Match, ASeedReplaysAWholeMatch) {
  // Plays a whole match from one seed and keeps the state after every roll and its move, so that
  // two runs can be compared step by step and not just by their result.
  const auto play = [](std::uint64_t seed, std::vector<int> seats) {
    Match match(MatchOptions{std::move(seats), 0, MatchEnd::AllButLast});
    // The same generator supplies the faces and the choice of token. One extra draw anywhere would
    // shift everything after it and give a different match.
    DiceDraw dice(seed);
    std::vector<MatchState> states;
    // The limit, counted in rolls, keeps a match that never ends from hanging the test; the check
    // for Phase::Over below would then fail.
    for (int turn = 0; turn < 5000 && !match.over(); ++turn) {
      const RollOutcome r = match.roll(dice.face());
      EXPECT_TRUE(r.accepted);
      // With no candidates the roll has already passed the turn, so there is no move to make, and
      // the modulo below would divide by zero.
      if (!r.candidates.empty()) {
        // any of the tokens it may move, chosen by the seed too
        EXPECT_TRUE(match.move(r.candidates[dice.next() % r.candidates.size()]).accepted);
      }
      states.push_back(match.state());
    }
    return states;
  };
  for (const std::vector<int>& seats :
       {std::vector<int>{1, 3}, std::vector<int>{1, 3, 4}, std::vector<int>{1, 2, 3, 4}}) {
    const auto once = play(7, seats);
    const auto twice = play(7, seats);
    ASSERT_EQ(once, twice);
    ASSERT_FALSE(once.empty());
    const MatchState& end = once.back();
    EXPECT_EQ(end.phase, Phase::Over) << seats.size() << " seats play to the end";
    EXPECT_EQ(end.places.size(), seats.size());
    for (const SeatState& s : end.seats) {
      // The last place goes to the seat still playing when the others were home, so its tokens may
      // be anywhere.
      if (s.seat == end.places.back()) continue;
      for (const TokenState& t : s.tokens) EXPECT_TRUE(t.atCentre()) << "every ranked seat is home";
    }
    EXPECT_NE(play(8, seats), once) << "another seed plays another match";
  }
}
