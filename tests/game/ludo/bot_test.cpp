// The computer's choice among several candidates, and its pauses.
#include "tests/game/ludo/MatchFixture.h"

namespace test {
namespace {

using game::Colour;
using game::GameMode;
using game::MatchConfig;
using game::MatchProgress;

class LudoBot : public MatchFixture {
 protected:
  // Green, the computer, is to roll; tokens: 0 yard, -1 finished, else a square.
  void greensTurn(const std::vector<int>& green, const std::vector<int>& blue) {
    for (int i = 0; i < 4; ++i) {
      if (green[i] == -1)
        finished("Green", i);
      else if (green[i] > 0)
        place("Green", i, green[i]);
      if (blue[i] > 0) place("Blue", i, blue[i]);
    }
    run(0.1);  // safe squares see who stands on them
    giveTurn(3);
  }
  // The Green token that moved, or -1.
  int movedAfter(int n) {
    std::vector<int> before;
    for (int i = 0; i < 4; ++i) before.push_back(coin("Green", i).square);
    roll(n);
    settle();
    for (int i = 0; i < 4; ++i)
      if (coin("Green", i).square != before[i]) return i;
    return -1;
  }
};

struct ChoiceCase {
  const char* name;
  int roll;
  std::vector<int> green, blue;
  int chosen;
};

// In the first case 20 + 5 = 25 meets Blue. In the second, 50 + 5 stays 55 and is not taken as 3,
// so no capture is seen; 9 is safe and token 1 goes. A six then prefers the first yard token to
// the one on 30. With 9 and 22 both safe the last candidate goes, and with 20 and 30 both unsafe
// the first.
TEST_F(LudoBot, PriorityChoiceCapturesThenLeavesTheYardThenLeavesSafeTokensSafe) {
  const ChoiceCase cases[] = {
      {"the capture sum meets a main-player token", 5, {10, 20, 0, 0}, {25, 0, 0, 0}, 1},
      {"no wrap in the sum: the next rules apply", 5, {9, 50, 0, 0}, {3, 0, 0, 0}, 1},
      {"a six brings one out of the yard", 6, {30, 0, 0, 0}, {0, 0, 0, 0}, 1},
      {"all safe: the last candidate", 4, {9, 22, -1, -1}, {0, 0, 0, 0}, 1},
      {"first one not safe", 3, {20, 9, 30, -1}, {0, 0, 0, 0}, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start({"Bot", 2, "Blue", true});
    noForcedSix();
    greensTurn(c.green, c.blue);
    EXPECT_EQ(movedAfter(c.roll), c.chosen);
  }
}

TEST_F(LudoBot, PlainChoiceFollowsTheRandomDrawAndReachesEveryCandidate) {
  std::set<int> chosen;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    SetUp();
    start({"Bot", 2, "Blue", false});
    // Must follow the set-up, which makes a new world and with it a new random source.
    world->random().setSeed(seed);
    noForcedSix();
    greensTurn({10, 20, 30, -1}, {0, 0, 0, 0});
    chosen.insert(movedAfter(2));
  }
  // Comparing the whole set also fails on -1, which would mean that no token moved.
  EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST_F(LudoBot, ChallengeWaitsAtRandomBeforeMovingAChoiceAndNotForALoneCandidate) {
  for (bool several : {true, false}) {
    SCOPED_TRACE(several ? "several candidates" : "one candidate");
    SetUp();
    start({"challange", 2, "Blue", true});
    noForcedSix();
    greensTurn(several ? std::vector<int>{20, 30, 0, 0} : std::vector<int>{20, 0, 0, 0}, {0, 0, 0, 0});
    ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
    fixRoll(2);
    ASSERT_TRUE(runUntil([&] { return rollsMade(3) == 1; }, 2));
    ASSERT_TRUE(runUntil([&] { return MatchProgress::stepsLeft == 2; }, 2));  // handed on
    const double handedOn = world->time();
    ASSERT_TRUE(runUntil([&] { return gm().isInvoking("movef"); }, 3));
    const double waited = world->time() - handedOn;
    if (several) {
      EXPECT_GE(waited, 0.5 - kFrame);
      EXPECT_LE(waited, 1.0 + 2 * kFrame);
    } else {
      EXPECT_NEAR(waited, 0.4, 2 * kFrame);
    }
  }
}

TEST_F(LudoBot, AChosenMoveStartsFourTenthsOfASecondAfterTheRollInABotMatch) {
  start({"Bot", 2, "Blue", true});
  noForcedSix();
  greensTurn({20, 30, 0, 0}, {0, 0, 0, 0});
  ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
  fixRoll(2);
  // The steps left become 2 when the roll is handed on, which starts the timing.
  ASSERT_TRUE(runUntil([&] { return MatchProgress::stepsLeft == 2; }, 3));  // handed on
  const double handedOn = world->time();
  ASSERT_TRUE(runUntil([&] { return gm().isInvoking("movef"); }, 3));
  EXPECT_NEAR(world->time() - handedOn, 0.4, 2 * kFrame);
}

TEST_F(LudoBot, APersonsTapOnTheComputersTokensIsIgnored) {
  start({"Bot", 2, "Blue", true});
  noForcedSix();
  greensTurn({20, 30, 0, 0}, {0, 0, 0, 0});  // a roll of 2 serves both; the rules pick token 0
  ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
  fixRoll(2);
  ASSERT_TRUE(runUntil([&] { return MatchProgress::stepsLeft == 2; }, 3));
  ASSERT_EQ(game::ludo::markOf(token("Green", 1)), 1) << "token 1 blinks as a candidate";
  tap(token("Green", 1));  // during the computer's pause
  settle();
  EXPECT_EQ(coin("Green", 1).square, 30) << "the tapped token stays";
  EXPECT_EQ(coin("Green", 0).square, 22) << "the computer's own choice moves";
}

// A six that captures earns one more roll, not two: the dice is made ready once, when the walk
// ends, whichever frame the walk ends in (overlaps seen a physics step later once readied it a
// second time, and the computer rolled twice).
TEST_F(LudoBot, ASixThatCapturesGivesTheComputerOneMoreRoll) {
  for (int offset = 0; offset < 6; ++offset) {
    SCOPED_TRACE("started " + std::to_string(offset) + " frames later");
    SetUp();
    start({"Bot", 2, "Blue", true});
    noForcedSix();
    run(offset * kFrame);
    greensTurn({30, 0, 0, 0}, {36, 0, 0, 0});  // 30 + 6 lands on Blue's token
    ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
    fixRoll(6);
    ASSERT_TRUE(runUntil([&] { return !coin("Blue", 0).outOfYard; }, 4)) << "no capture";
    EXPECT_EQ(rollsMade(3), 1);
    fixRoll(2);
    run(2.0);  // the bonus roll comes and is handed on
    EXPECT_EQ(rollsMade(3), 2) << "one bonus roll";
    EXPECT_EQ(coin("Green", 0).square, 38);
  }
}

// The computer looks for captures on the squares the match has the main player's tokens on: a
// token sent home stands on no square, whatever square its walk back ended beside.
TEST_F(LudoBot, ATokenSentHomeIsNoTargetOfTheCaptureRule) {
  start({"Bot", 2, "Blue", true});
  noForcedSix();
  greensTurn({42, 35, 0, 0}, {45, 0, 0, 0});
  ASSERT_TRUE(runUntil([&] { return gm().isInvoking("TapBot"); }, 2));
  fixRoll(3);  // 42 + 3 captures Blue's token on 45
  ASSERT_TRUE(runUntil([&] { return !coin("Blue", 0).outOfYard; }, 4)) << "no capture";
  fixRoll(4);  // the bonus roll: 35 + 4 = 39 is where the walk home ended, but no token is there
  ASSERT_TRUE(runUntil([&] { return coin("Green", 0).square != 45 || coin("Green", 1).square != 35; }, 4));
  settle();
  EXPECT_EQ(coin("Green", 0).square, 49) << "the first token not on a safe square moves";
  EXPECT_EQ(coin("Green", 1).square, 35) << "the safe one stays";
}

TEST_F(LudoBot, AWholeMatchAgainstTheComputerPlaysToItsResultAndTheBoardFollowsTheMatch) {
  start({"Bot", 2, "Blue", true});
  world->random().setSeed(3);
  gm().allSeatsByComputer = true;  // the person's seat too, as in a soak run
  gm().speedSlider->setValue(1.0f);
  int checked = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        if (!walking()) {  // whenever nothing walks, the board shows the match as it stands
          const std::string wrong = boardAgainstMatch();
          EXPECT_EQ(wrong, "") << "at " << world->time() << " s";
          if (!wrong.empty()) return true;
          ++checked;
        }
        return gm().resultPanel->activeSelf();
      },
      3600))
      << "no result after an hour of play";
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(gm().places(), model().state().places) << "the places the match gave";
  ASSERT_EQ(gm().places().size(), 2u);
  EXPECT_EQ(store.getInt(game::keys::wins) + store.getInt(game::keys::losses), 1);
  EXPECT_EQ(MatchProgress::mainPlayerWon, gm().places()[0] == 1);
}

}  // namespace
}  // namespace test
