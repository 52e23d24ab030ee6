// The computer's choice among the tokens the match lets its roll move.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/CallNames.h"
#include "game/core/SharedState.h"
#include "game/ludo/MatchTiming.h"
#include "game/ludo/Seats.h"
#include "game/ludo/TurnController.h"

namespace game {

using namespace ludo;
namespace rules = ::ludo::rules;

void TurnController::autoMoveComputer() {
  const int seat = m_roll.seat;
  const std::vector<int> candidates = m_roll.allInYard ? std::vector<int>{0} : m_roll.candidates;
  computerCandidates.clear();
  for (int i : candidates) computerCandidates.push_back(seatTokens[seat - 1][i]);
  const int n = static_cast<int>(candidates.size());
  const int r = world().random().range(0, n);  // drawn every time, used by the plain choice only
  if (n < 2) return;                           // a lone candidate is already on its way

  if (!MatchConfig::smartComputer) {
    autoMoveToken = computerCandidates[r];
  } else {
    const int roll = m_roll.face;
    const rules::Match& match = *m_match;
    auto place = [&](int i) -> const rules::TokenState& { return match.token(seat, i); };
    int chosen = -1;
    // 1. capture: the square it lands on by plain addition holds a main-player token (no wrap,
    // no turn into the home column: the sum as a quick look would make it)
    for (int i : candidates) {
      for (int mine = 0; mine < 4 && chosen < 0; ++mine)
        if (place(i).square + roll == match.token(mainSeat(), mine).square) chosen = i;
      if (chosen >= 0) break;
    }
    // 2. a six brings a token out of the yard
    if (chosen < 0 && roll == rules::kSix)
      for (int i : candidates)
        if (!place(i).outOfYard) {
          chosen = i;
          break;
        }
    // 3. move a token that is not safe, so safe ones stay safe
    if (chosen < 0)
      for (int i : candidates)
        if (!(place(i).onTrack() && rules::isSafeSquare(place(i).square))) {
          chosen = i;
          break;
        }
    // 4. otherwise the last candidate
    autoMoveToken = seatTokens[seat - 1][chosen >= 0 ? chosen : candidates.back()];
  }
  double delay = MatchConfig::mode == GameMode::Challenge
                     ? world().random().range(timing::kStakeThinkMin, timing::kStakeThinkMax)
                     : timing::kComputerChoice;
  invoke(calls::autoMove, delay);
}

}  // namespace game
