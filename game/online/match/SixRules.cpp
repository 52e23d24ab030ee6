/*
 * Pins both bounds of a draw to one valid face.
 */
#include "game/online/match/SixRules.h"

namespace game::online {

void RollBounds::fix(int face) {
  if (face < kLowestFace || face >= kFaceAfterHighest) return;
  low = face;
  high = face;
}

}  // namespace game::online
