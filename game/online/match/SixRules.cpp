#include "game/online/match/SixRules.h"

namespace game::online {

void RollBounds::fix(int face) {
  if (face < kLowestFace || face >= kFaceAfterHighest) return;
  low = face;
  high = face;
}

SixRules::Roll SixRules::apply(int drawn) {
  m_rolls += 1;
  int face = drawn;
  if (m_rolls == 3 && !m_earlySix)
    face = 6;
  else if (face == 6 && m_rolls <= 2)
    m_earlySix = true;
  Roll roll{face, false};
  if (face == 6) {
    m_sixesInRow += 1;
    if (m_sixesInRow >= kSixesThatForfeit) {
      m_sixesInRow = 0;
      roll.forfeitsTurn = true;
    }
  } else {
    m_sixesInRow = 0;
  }
  return roll;
}

}  // namespace game::online
