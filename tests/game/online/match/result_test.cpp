// Deciding and paying an online match, once.
#include <gtest/gtest.h>

#include "game/online/match/MatchResult.h"

using namespace game::online;

TEST(MatchResult, TheWinnerLineNamesTheColour) { EXPECT_EQ(winnerLine("Green_1"), "PLAYER GREEN_1 WINS"); }

TEST(MatchResult, CoinsArePaidOnceWhateverComesAfter) {
  // With no stake given, the ledger expects the amounts of a two-player match at 100 coins each.
  CoinLedger winner;
  EXPECT_EQ(winner.settleResult(true), 100);
  EXPECT_EQ(winner.settleResult(true), 0);
  EXPECT_EQ(winner.settleQuit(), 0);  // quitting after the result costs nothing
  EXPECT_EQ(winner.outcome(), MatchOutcome::Won);

  CoinLedger loser;
  EXPECT_EQ(loser.settleResult(false), -100);
  // The first settlement stands: a win reported after a loss pays 0 and does not refund the 100.
  EXPECT_EQ(loser.settleResult(true), 0);

  CoinLedger quitter;
  EXPECT_EQ(quitter.settleQuit(), -100);
  EXPECT_EQ(quitter.settleQuit(), 0);
  EXPECT_EQ(quitter.settleResult(false), 0);  // a quitter is not charged again by the result
  EXPECT_EQ(quitter.outcome(), MatchOutcome::Quit);
}

// Every player's stake goes into the pot and the winner takes it; the others lose their stake.
TEST(MatchResult, TheWinnerTakesThePot) {
  struct Case {
    // Coins each player puts in, then the number of players; the winner's gain leaves out their
    // own stake, so {500, 4} gives 500 * 3 = 1500.
    Stake stake;
    int won, lost;
    std::string line, perPlayer;
  };
  for (const Case& c :
       {Case{{100, 2}, 100, -100, "WIN +100  /  LOSE -100", "100 COINS EACH  /  WINNER +100"},
        Case{{100, 3}, 200, -100, "WIN +200  /  LOSE -100", "100 COINS EACH  /  WINNER +200"},
        Case{{500, 4}, 1500, -500, "WIN +1500  /  LOSE -500", "500 COINS EACH  /  WINNER +1500"}}) {
    SCOPED_TRACE(c.line);
    // A ledger settles only once, so each outcome needs its own.
    CoinLedger winner(c.stake), loser(c.stake), quitter(c.stake);
    EXPECT_EQ(winner.settleResult(true), c.won);
    EXPECT_EQ(loser.settleResult(false), c.lost);
    EXPECT_EQ(quitter.settleQuit(), c.lost) << "quitting costs the stake, as losing does";
    EXPECT_EQ(stakeLine(c.stake), c.line);
    EXPECT_EQ(stakePerPlayerLine(c.stake), c.perPlayer);
  }
  EXPECT_EQ(placeLine(1, "ann"), "1st  ANN");
  EXPECT_EQ(placeLine(4, "Guest7"), "4th  GUEST7");
  EXPECT_EQ(endReasonLine(true, false, false, "Your opponent"), "Your opponent left the match");
  // Running out of time takes precedence over having left when both flags are set.
  EXPECT_EQ(endReasonLine(true, true, false, "cid"), "cid ran out of time");
  EXPECT_EQ(endReasonLine(true, false, true, "cid"), "You left the match");
  EXPECT_EQ(endReasonLine(false, false, false, "cid"), "");
}

TEST(MatchResult, TheOneLeftWinsAfterTheGracePeriod) {
  OpponentAbsence absence(20.0);
  EXPECT_FALSE(absence.graceOver(100.0));
  absence.left(10.0);
  absence.left(15.0);  // a second report does not restart the wait
  // The wait ends at 10 + 20 = 30, so 17.5 seconds remain, expected as 18: a part second counts as
  // a whole one.
  EXPECT_EQ(absence.secondsLeft(12.5), 18);
  EXPECT_FALSE(absence.graceOver(29.9));
  // The limit itself counts as over.
  EXPECT_TRUE(absence.graceOver(30.0));
  // Past the end the countdown stays at 0 instead of going negative.
  EXPECT_EQ(absence.secondsLeft(31.0), 0);
  absence.returned();
  EXPECT_FALSE(absence.away());
  // 60 is well past the old end at 30, so this fails if returning leaves the earlier absence
  // running.
  EXPECT_FALSE(absence.graceOver(60.0));
}
