#pragma once
// The two rules for sixes every seat's dice follows: a six is guaranteed early
// (a seat's third roll of the match is a six unless one of its first two was),
// and a third six in a row is void and ends the turn. The count of sixes in a
// row goes on across turns; only a roll below six clears it.

namespace ludo::rules {

inline constexpr int kSixesThatForfeit = 3;
inline constexpr int kGuaranteedSixRoll = 3;

/// What a seat's dice remembers of its rolls for the two rules.
struct SixCount {
  int rolls = 0;          // rolls made by this seat in the match
  bool earlySix = false;  // a six came in one of the first two rolls
  int inRow = 0;          // sixes in a row up to the last roll
  bool operator==(const SixCount&) const = default;
};

struct SixRoll {
  int face = 1;
  bool forfeitsTurn = false;  // the third six in a row: shown, then the turn passes
};

/// The face shown for a `drawn` face after both rules; `count` moves on by this roll.
constexpr SixRoll applySixRules(SixCount& count, int drawn) {
  count.rolls += 1;
  int face = drawn;
  if (count.rolls == kGuaranteedSixRoll && !count.earlySix)
    face = 6;
  else if (face == 6 && count.rolls < kGuaranteedSixRoll)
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

}  // namespace ludo::rules
