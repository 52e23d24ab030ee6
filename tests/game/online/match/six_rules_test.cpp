// The rules for sixes, by sequences of drawn faces.
#include <gtest/gtest.h>

#include "game/online/match/SixRules.h"

using namespace game::online;

namespace {
struct Shown {
  std::vector<int> faces;
  std::vector<bool> forfeits;
};
Shown play(SixRules& rules, const std::vector<int>& drawn) {
  Shown shown;
  for (int d : drawn) {
    const SixRules::Roll r = rules.apply(d);
    shown.faces.push_back(r.face);
    shown.forfeits.push_back(r.forfeitsTurn);
  }
  return shown;
}
}  // namespace

TEST(SixRules, TheThirdRollIsASixUnlessAnEarlierOneWas) {
  SixRules none;
  EXPECT_EQ(play(none, {2, 3, 4, 5}).faces, (std::vector<int>{2, 3, 6, 5}));
  SixRules early;
  EXPECT_EQ(play(early, {6, 3, 4, 5}).faces, (std::vector<int>{6, 3, 4, 5}));
}

TEST(SixRules, AThirdSixInARowForfeitsAndTheCountSpansTurns) {
  SixRules rules;
  // the two sixes could come in separate turns: only a smaller roll clears the count
  const Shown shown = play(rules, {6, 6, 6, 6, 2, 6});
  EXPECT_EQ(shown.forfeits, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(rules.sixesInRow(), 1);
  SixRules forcedThird;  // the guaranteed six counts toward the row
  EXPECT_EQ(play(forcedThird, {1, 2, 3, 6}).faces, (std::vector<int>{1, 2, 6, 6}));
  EXPECT_EQ(forcedThird.sixesInRow(), 2);
}

TEST(SixRules, FixedBoundsHoldOneFaceUntilReset) {
  RollBounds bounds;
  bounds.fix(4);
  EXPECT_EQ(bounds.low, 4);
  EXPECT_EQ(bounds.high, 4);
  bounds.fix(9);  // no such face
  EXPECT_EQ(bounds.low, 4);
  bounds.reset();
  EXPECT_EQ(bounds.low, 1);
  EXPECT_EQ(bounds.high, 7);
}
