// Walking: the ring, every colour's turn into its home column, reaching the
// centre, trail marks, the step sound and the walking speed.
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

// Plays single rolls on a board set up by place() and follows the token square by square while the
// fixture's clock runs. A roll that leaves one candidate starts the walk by itself through
// "AutoMave"; with several, the test has to tap. walk() watches until no step is pending, and the
// tests then compare the path, the turn, the sounds and the marks.
class LudoMoves : public MatchFixture {
 protected:
  // The squares a token passes through until the move is over.
  std::vector<int> walk(const std::string& colour, int i, int from) {
    std::vector<int> squares;
    // The condition doubles as the recorder: it runs at each poll and adds a square only when it
    // differs from the last. Both invokes must be idle as well as stepsLeft zero, since before the
    // walk begins "AutoMave" may still be waiting. If 10 s run out, the partial path is returned
    // and fails the comparison.
    runUntil(
        [&] {
          int sq = coin(colour, i).square;
          if (squares.empty() || squares.back() != sq) squares.push_back(sq);
          return !gm().isInvoking("AutoMave") && !gm().isInvoking("movef") && MatchProgress::stepsLeft == 0;
        },
        10);
    // The first poll may still see the token where it was placed. From 10 with a roll of 3, the
    // list 10, 11, 12, 13 becomes 11, 12, 13.
    if (squares.front() == from) squares.erase(squares.begin());
    return squares;
  }
};

// homeStepsLeft stays at 6 on the ring and counts down in the home column: Blue on 72 has 4 left
// to its centre, 76.
struct WalkCase {
  const char* colour;
  int from, roll;
  std::vector<int> squares;
  int homeStepsLeft;
};

TEST_F(LudoMoves, EachColourWalksTheRingAndTurnsIntoItsOwnHomeColumn) {
  const WalkCase cases[] = {
      {"Blue", 50, 4, {51, 52, 1, 2}, 6},     {"Blue", 37, 3, {38, 71, 72}, 4},
      {"Green", 11, 3, {12, 59, 60}, 4},      {"Red", 24, 3, {25, 65, 66}, 4},
      {"Yellow", 49, 4, {50, 51, 53, 54}, 4}, {"Red", 51, 3, {52, 1, 2}, 6},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + " from " + std::to_string(c.from));
    SetUp();
    // The colour under test goes first, so the roll is its own. No case rolls a six, so the yard
    // tokens stay put and token 2 walks untapped.
    start({"Local", 4, c.colour});
    noForcedSix();
    place(c.colour, 2, c.from);
    roll(c.roll);
    EXPECT_EQ(walk(c.colour, 2, c.from), c.squares);
    EXPECT_EQ(coin(c.colour, 2).homeStepsLeft, c.homeStepsLeft);
    EXPECT_EQ(token(c.colour, 2).transform().position().xy(), board::squarePosition(c.squares.back()).xy());
    run(0.6);
    // Seats pass in a circle: 1 gives 2, and 4 wraps round to 1.
    EXPECT_EQ(player(), game::ludo::seatOfColour(c.colour) % 4 + 1);  // passed 0.5 s after
  }
}

TEST_F(LudoMoves, ReachingTheCentreSaysHomeAndRollsAgain) {
  start({"Local", 4, "Yellow"});
  noForcedSix();
  place("Yellow", 0, 51);
  roll(6);
  tap(token("Yellow", 0));  // the yard tokens could use the six too
  // Yellow leaves the ring after 51, so 52 is not on its path and six steps end exactly on its
  // centre, 58.
  EXPECT_EQ(walk("Yellow", 0, 51), (std::vector<int>{53, 54, 55, 56, 57, 58}));
  EXPECT_EQ(notice(), "HOME!");
  EXPECT_EQ(coin("Yellow", 0).homeStepsLeft, -1);
  EXPECT_EQ(gm().homeCount("Yellow"), 1);
  EXPECT_GE(audio.playCount("sounds/home"), 1u);
  run(1.0);
  EXPECT_EQ(player(), 2);
  EXPECT_TRUE(body(2).acceptsTap);
  // a finished token is never a candidate again
  roll(1);
  EXPECT_EQ(game::ludo::markOf(token("Yellow", 0)), 0);
}

TEST_F(LudoMoves, ANonSixThatReachesTheCentreRollsAgain) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  place("Blue", 0, 73);  // three steps from the centre, 76
  roll(3);               // the lone candidate walks in by itself
  ASSERT_TRUE(runUntil([&] { return coin("Blue", 0).homeStepsLeft == -1; }, 5));
  run(1.0);
  EXPECT_EQ(player(), 1) << "the centre keeps the turn";
  EXPECT_TRUE(body(1).acceptsTap);
  // player() would still read 1 while a change of turn was waiting, so the pending call is ruled
  // out too.
  EXPECT_FALSE(gm().isInvoking("PlayerChange"));
}

TEST_F(LudoMoves, TrailMarksOnTheStartAndEveryPassedSquareButNotTheLast) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  place("Blue", 0, 10);
  roll(3);
  std::set<int> marked;
  // Marks fade, so they are gathered at each poll during the walk, not counted at its end. A mark
  // is matched to a square by position, within 0.01.
  runUntil([&] {
    for (auto& mark : world->findByPath("Trails")->children()) {
      if (!mark->activeSelf()) continue;
      engine::Vec2 p = mark->transform().position().xy();
      for (int sq = 1; sq <= board::kSquares; ++sq)
        if ((board::squarePosition(sq).xy() - p).length() < 0.01f) marked.insert(sq);
    }
    return !gm().isInvoking("AutoMave") && !gm().isInvoking("movef") && MatchProgress::stepsLeft == 0;
  });
  // The walk goes from 10 to 13, and 13 is where the token stands.
  EXPECT_EQ(marked, (std::set<int>{10, 11, 12}));
  run(2);
  int left = 0;
  for (auto& mark : world->findByPath("Trails")->children()) left += mark->activeSelf();
  EXPECT_EQ(left, 0);  // marks fade and remove themselves
}

TEST_F(LudoMoves, EveryStepSoundsAndTheTappedTokenIsDrawnOverTheOthers) {
  start({"Local", 2, "Blue"});
  noForcedSix();
  place("Blue", 0, 10);
  place("Green", 0, 30);
  // Clears earlier sounds, so the three steps counted at the end belong to this walk.
  audio.clear();
  roll(3);
  // "AutoMave" taps the lone candidate
  ASSERT_TRUE(runUntil([&] { return game::MatchProgress::walkingToken.get() == &token("Blue", 0); }, 1));
  EXPECT_EQ(token("Blue", 0).getComponent<engine::SpriteRenderer>()->sortingOrder, 10);
  EXPECT_EQ(token("Green", 0).getComponent<engine::SpriteRenderer>()->sortingOrder, 2);
  walk("Blue", 0, 10);
  EXPECT_EQ(audio.playCount("sounds/step"), 3u);
}

TEST_F(LudoMoves, SpeedSliderSetsTheDistancePerStepWithAFloor) {
  start({});
  EXPECT_FLOAT_EQ(gm().stepDistance, 0.5f * 0.15f);  // the slider as the scene sets it
  EXPECT_FLOAT_EQ(gm().speed, 0.025f);
  gm().speedSlider->setValue(0.1f);
  // 0.1 of 0.15 would be 0.015, so the floor of 0.03 applies; the slider's starting 0.5 gives
  // 0.075, well above it.
  EXPECT_FLOAT_EQ(gm().stepDistance, 0.03f);
  gm().speedSlider->setValue(1.0f);
  EXPECT_FLOAT_EQ(gm().stepDistance, 0.15f);
}

TEST_F(LudoMoves, LeavingTheYardStopsOnTheStartSquareAndRollsAgain) {
  start({"Local", 2, "Green"});
  noForcedSix();
  audio.clear();
  roll(6);
  // The result of the wait is not checked: if the token never leaves, the expectations below fail.
  runUntil([&] { return coin("Green", 0).outOfYard; }, 3);
  EXPECT_EQ(coin("Green", 0).square, 14);
  EXPECT_EQ(coin("Green", 0).entrySquare, 14);
  EXPECT_EQ(token("Green", 0).transform().position().xy(), board::squarePosition(14).xy());
  EXPECT_EQ(audio.playCount("sounds/step"), 1u);  // the "moveble" sound is the step source
  run(1);
  EXPECT_EQ(player(), 3);
  EXPECT_TRUE(diceWaiting(3));
}

}  // namespace
}  // namespace test
