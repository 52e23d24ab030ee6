#pragma once
// The two rules for sixes that every dice follows: a six is guaranteed early
// (the third roll of a dice is a six unless one of its first two was), and a
// third six in a row is void and ends the turn. The count of sixes in a row
// goes on across turns; only a roll below six clears it.
#include "game/ludo/SixRule.h"

namespace game::online {

inline constexpr int kLowestFace = 1;
inline constexpr int kFaceAfterHighest = 7;  // draws go from the lower bound up to this less one

/// The bounds of the next draw: 1..6, or one face fixed by the roll controls until the next turn.
struct RollBounds {
  int low = kLowestFace;
  int high = kFaceAfterHighest;
  /// Every roll shows `face` until reset (a face outside 1..6 is ignored).
  void fix(int face);
  void reset() { *this = RollBounds{}; }
};

/// One dice's rolls under the rules for sixes (game/ludo/SixRule.h, the offline dice's too).
class SixRules {
 public:
  using Roll = ludo::SixRoll;
  /// The face shown for a `drawn` face, after both rules.
  Roll apply(int drawn) { return ludo::applySixRules(m_count, drawn); }
  int rolls() const { return m_count.rolls; }
  int sixesInRow() const { return m_count.inRow; }

 private:
  ludo::SixCount m_count;
};

}  // namespace game::online
