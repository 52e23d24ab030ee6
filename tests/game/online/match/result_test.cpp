// Deciding and paying an online match, once.
#include <gtest/gtest.h>

#include "game/online/match/MatchResult.h"

using namespace game::online;

TEST(MatchResult, TheWinnerLineNamesTheColour) { EXPECT_EQ(winnerLine("Green_1"), "PLAYER GREEN_1 WINS"); }

TEST(MatchResult, CoinsArePaidOnceWhateverComesAfter) {
  CoinLedger winner;
  EXPECT_EQ(winner.settleResult(true), 100);
  EXPECT_EQ(winner.settleResult(true), 0);
  EXPECT_EQ(winner.settleQuit(), 0);  // quitting after the result costs nothing
  EXPECT_EQ(winner.outcome(), MatchOutcome::Won);

  CoinLedger loser;
  EXPECT_EQ(loser.settleResult(false), -100);
  EXPECT_EQ(loser.settleResult(true), 0);

  CoinLedger quitter;
  EXPECT_EQ(quitter.settleQuit(), -100);
  EXPECT_EQ(quitter.settleQuit(), 0);
  EXPECT_EQ(quitter.settleResult(false), 0);  // a quitter is not charged again by the result
  EXPECT_EQ(quitter.outcome(), MatchOutcome::Quit);
}

TEST(MatchResult, TheOneLeftWinsAfterTheGracePeriod) {
  OpponentAbsence absence(20.0);
  EXPECT_FALSE(absence.graceOver(100.0));
  absence.left(10.0);
  absence.left(15.0);  // a second report does not restart the wait
  EXPECT_EQ(absence.secondsLeft(12.5), 18);
  EXPECT_FALSE(absence.graceOver(29.9));
  EXPECT_TRUE(absence.graceOver(30.0));
  EXPECT_EQ(absence.secondsLeft(31.0), 0);
  absence.returned();
  EXPECT_FALSE(absence.away());
  EXPECT_FALSE(absence.graceOver(60.0));
}
