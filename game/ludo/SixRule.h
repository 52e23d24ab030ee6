#pragma once
// The two rules for sixes every dice follows, offline and online: a six is
// guaranteed early (the third roll of a dice is a six unless one of its first
// two was), and a third six in a row is void and ends the turn. The count of
// sixes in a row goes on across turns; only a roll below six clears it.
// Header only, with no dependencies.
namespace game::ludo {

inline constexpr int kSixesThatForfeit = 3;

/// What a dice remembers of its rolls for the two rules.
struct SixCount {
  int rolls = 0;          // rolls made with this dice in the match
  bool earlySix = false;  // a six came in one of the first two rolls
  int inRow = 0;          // sixes in a row up to the last roll
};

struct SixRoll {
  int face = 1;
  bool forfeitsTurn = false;  // the third six in a row: shown, then the turn passes
};

/// The face shown for a `drawn` face, after both rules; `count` moves on by this roll.
constexpr SixRoll applySixRules(SixCount& count, int drawn) {
  count.rolls += 1;
  int face = drawn;
  if (count.rolls == 3 && !count.earlySix)
    face = 6;
  else if (face == 6 && count.rolls <= 2)
    count.earlySix = true;
  SixRoll roll{face, false};
  if (face != 6) {
    count.inRow = 0;
  } else if (++count.inRow >= kSixesThatForfeit) {
    count.inRow = 0;
    roll.forfeitsTurn = true;
  }
  return roll;
}

}  // namespace game::ludo
