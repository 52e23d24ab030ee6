// The turn controller: order of play, candidates, the lone candidate's own
// move, and the computer's roll.
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

class LudoTurns : public MatchFixture {
 protected:
  // Every token of `seat` at its centre: the seat has finished and taken the next place.
  void seatHome(int seat) {
    edit([&](ludo::rules::MatchState& state) {
      ludo::rules::SeatState& s = seatIn(state, seat);
      s.tokens.fill({homeColumnStart(game::ludo::colourOfSeat(seat)) + 5, ludo::rules::kFinished, true});
      s.finished = true;
      state.places.push_back(seat);
    });
  }
};

struct OrderCase {
  Match match;
  int finishedSeat;        // 0: none
  std::vector<int> order;  // the current seat before each wasted roll, and after the last
};

TEST_F(LudoTurns, OrderOfPlayForEachSeatCountSkipsFinishedSeats) {
  const OrderCase cases[] = {
      {{"Local", 2, "Green"}, 0, {3, 1, 3, 1}},     {{"Local", 2, "Red"}, 0, {4, 2, 4, 2}},
      {{"Local", 2, "Blue"}, 0, {1, 3, 1}},         {{"Local", 3, "Blue"}, 0, {1, 3, 4, 1, 3}},
      {{"Local", 4, "Yellow"}, 0, {2, 3, 4, 1, 2}}, {{"Local", 3, "Blue"}, 3, {1, 4, 1, 4}},
      {{"Local", 4, "Blue"}, 2, {1, 3, 4, 1}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.match.seats) + " " + c.match.colour + " finished " +
                 std::to_string(c.finishedSeat));
    SetUp();
    start(c.match);
    noForcedSix();
    if (c.finishedSeat != 0) seatHome(c.finishedSeat);
    std::vector<int> seen{player()};
    for (size_t i = 1; i < c.order.size(); ++i) {
      roll(3);  // every token in its yard and no six: the roll is wasted
      seen.push_back(player());
      EXPECT_EQ(MatchProgress::stepsLeft, 0);
      EXPECT_EQ(MatchProgress::lastMoveRoll, 3);
    }
    EXPECT_EQ(seen, c.order);
  }
}

TEST_F(LudoTurns, ASeatThatFinishesLosesItsTurnAtOnceAndIsSkippedFromThenOn) {
  start({"Local", 4, "Blue"});
  noForcedSix();
  finishColour("Green");  // its fourth token walks in on its own turn
  EXPECT_TRUE(gm().seatFinished(3));
  EXPECT_EQ(player(), 4) << "no roll for reaching the centre: the turn goes on at once";
  EXPECT_FALSE(diceObject(3).activeSelf());
  std::vector<int> seen{player()};
  for (int i = 0; i < 3; ++i) {
    roll(3);  // nothing out: wasted
    seen.push_back(player());
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 1, 2, 4}));
}

struct CandidateCase {
  const char* name;
  std::vector<int> squares;  // Blue's tokens: 0 yard, -1 finished, else the square
  int roll;
  std::vector<int> marks;
  enum { Pass, Auto, Choose } outcome;
  int moved;  // the token that moves by itself
  int endSquare;
};

TEST_F(LudoTurns, CandidatesAndTheLoneCandidatesOwnMove) {
  const CandidateCase cases[] = {
      {"all in yard, no six", {0, 0, 0, 0}, 3, {0, 0, 0, 0}, CandidateCase::Pass, -1, 0},
      {"all in yard, a six", {0, 0, 0, 0}, 6, {1, 0, 0, 0}, CandidateCase::Auto, 0, 40},
      {"only the home column left, a six", {-1, -1, -1, 73}, 6, {0, 0, 0, 0}, CandidateCase::Pass, -1, 0},
      {"home column too short", {73, 0, 0, 0}, 4, {0, 0, 0, 0}, CandidateCase::Pass, -1, 0},
      {"track and home column", {20, 73, 0, 0}, 2, {1, 1, 0, 0}, CandidateCase::Choose, -1, 0},
      {"one out", {20, 0, 0, 0}, 4, {1, 0, 0, 0}, CandidateCase::Auto, 0, 24},
      {"a six for yard and track", {20, 0, -1, -1}, 6, {1, 1, 0, 0}, CandidateCase::Choose, -1, 0},
  };
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start({"Local", 2, "Blue"});
    noForcedSix();
    for (int i = 0; i < 4; ++i) {
      if (c.squares[i] == -1)
        finished("Blue", i);
      else if (c.squares[i] > 0)
        place("Blue", i, c.squares[i]);
    }
    roll(c.roll);
    std::vector<int> marks;
    for (int i = 0; i < 4; ++i) marks.push_back(game::ludo::markOf(token("Blue", i)));
    EXPECT_EQ(marks, c.marks);
    switch (c.outcome) {
      case CandidateCase::Pass:
        EXPECT_EQ(player(), 3);
        EXPECT_EQ(model().turn(), 3);
        EXPECT_EQ(model().phase(), ludo::rules::Phase::Roll) << "no move is due";
        break;
      case CandidateCase::Choose:
        run(1.5);
        EXPECT_EQ(player(), 1);
        for (int i = 0; i < 4; ++i)
          if (c.squares[i] > 0) {
            EXPECT_EQ(coin("Blue", i).square, c.squares[i]) << "nothing moves by itself";
          }
        break;
      case CandidateCase::Auto: {
        EXPECT_TRUE(gm().isInvoking("AutoMave"));
        EXPECT_EQ(gm().autoMoveToken.get(), &token("Blue", c.moved));
        EXPECT_TRUE(runUntil(
            [&] {
              return !gm().isInvoking("AutoMave") && MatchProgress::stepsLeft == 0 &&
                     !gm().isInvoking("movef") && !coin("Blue", c.moved).isInvoking("movef");
            },
            5));
        run(0.6);
        EXPECT_EQ(coin("Blue", c.moved).square, c.endSquare);
        // leaving the yard on a six rolls again; any other move passes the turn
        EXPECT_EQ(player(), c.roll == 6 ? 1 : 3);
        break;
      }
    }
  }
}

TEST_F(LudoTurns, ChoosingByTapMovesTheTappedCandidate) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  place("Blue", 0, 20);
  place("Blue", 1, 73);
  roll(2);
  tap(token("Blue", 1));
  EXPECT_EQ(game::ludo::markOf(token("Blue", 0)), 0);  // the other mark is cleared
  settle();
  EXPECT_EQ(coin("Blue", 1).square, 75);
  EXPECT_EQ(coin("Blue", 1).homeStepsLeft, 1);
  EXPECT_EQ(coin("Blue", 0).square, 20);
  EXPECT_EQ(player(), 3);
}

TEST_F(LudoTurns, TappingATokenThatIsNoCandidateDoesNothing) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  place("Blue", 0, 20);
  place("Blue", 1, 30);
  roll(2);
  tap(token("Blue", 2));  // in its yard: no candidate for a 2
  run(0.5);
  EXPECT_FALSE(coin("Blue", 2).outOfYard);
  EXPECT_EQ(coin("Blue", 0).square, 20);
  EXPECT_EQ(coin("Blue", 1).square, 30);
}

TEST_F(LudoTurns, ComputerRollsHalfASecondAfterItsDiceIsReadyInABotMatch) {
  start({"Bot", 2, "Blue"});
  noForcedSix();
  ASSERT_TRUE(runUntil([&] { return diceWaiting(1); }, 2));
  fixRoll(3);
  tap(*diceObject(1).child(0));
  // the wasted roll passes the turn to the computer's Green, whose dice is ready at once
  ASSERT_TRUE(runUntil([&] { return player() == 3; }, 2));
  double ready = world->time();
  ASSERT_TRUE(runUntil([&] { return rollsMade(3) == 1; }, 2));
  EXPECT_GE(world->time() - ready, 0.5 - 1e-6);
  EXPECT_LE(world->time() - ready, 0.5 + 1.5 * kFrame);
}

TEST_F(LudoTurns, ComputerRollsBetweenHalfASecondAndASecondInAChallenge) {
  start({"challange", 2, "Blue"});
  noForcedSix();
  for (int i = 0; i < 6; ++i) {
    roll(3);
    ASSERT_EQ(player(), 3);
    ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
    double ready = world->time();
    int before = rollsMade(3);
    fixRoll(3);
    ASSERT_TRUE(runUntil([&] { return rollsMade(3) == before + 1; }, 2));
    double waited = world->time() - ready;
    EXPECT_GE(waited, 0.5 - kFrame);
    EXPECT_LE(waited, 1.0 + 1.5 * kFrame);
    run(0.9);
    ASSERT_EQ(player(), 1);
  }
}

TEST_F(LudoTurns, ComputerSeatsPlayByThemselvesAndTheMainSeatWaitsForATap) {
  start({"Bot", 4, "Yellow"});
  noForcedSix();
  run(5);
  EXPECT_EQ(player(), 2);  // the person's dice waits
  EXPECT_TRUE(diceWaiting(2));
  roll(3);
  // the three computer seats roll in turn and it comes back to the person
  EXPECT_TRUE(runUntil([&] { return player() == 2 && diceWaiting(2); }, 20));
  EXPECT_GE(rollsMade(3) + rollsMade(4) + rollsMade(1), 3);
}

}  // namespace
}  // namespace test
