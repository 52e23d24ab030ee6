#pragma once
// Plays online matches by taps on several games at once, as their players would: each game,
// when its board gives it the turn, rolls the face its plan says (through the match's fixed-roll
// control, which the test's server honours) and taps the token the plan moves.
#include <map>
#include <vector>

#include "tests/e2e/GameProcess.hpp"

namespace ludo::e2e {

/// Plays until every game's board shows the result, or until `rolls` rolls have been made
/// (0: no limit), or `limit` passes (a failure). Each game brings its tokens home one after
/// another: a six out of the yard, then at most five a roll, landing exactly on the centre.
/// Returns each game's last match status.
std::map<GameProcess*, json> playByTaps(const std::vector<GameProcess*>& games,
                                        std::chrono::seconds limit = std::chrono::seconds(300),
                                        int rolls = 0);

}  // namespace ludo::e2e
