#pragma once
// The rules' match as the wire carries it: what a MatchUpdate says of the
// board, the seats and the turn, and of a roll, a move or a retirement.

#include <cstdint>
#include <string>
#include <vector>

#include "ludo/rules/Match.hpp"
#include "ludo/wire/Messages.hpp"

namespace ludo::server {

/// Who plays a seat, beside what the rules know of it.
struct SeatHolder {
  int seat = 0;
  wire::ActorNumber actor = 0;  // its actor number when the match started
  std::string userId;
  std::string nickName;
  int timeouts = 0;  // its turns in a row that ran out of time
};

/// The whole match for a MatchUpdate, written over `out` (whose lists keep their room from the
/// last update); `holders` in any order, `turnMsLeft` what the turn has left.
void fillSnapshot(wire::rooms::MatchSnapshot& out, const rules::MatchState& state,
                  const std::vector<SeatHolder>& holders, std::uint32_t turnMsLeft);

wire::rooms::MatchEvent rolledEvent(const rules::RollOutcome& roll, bool byServer);
wire::rooms::MatchEvent movedEvent(const rules::MoveOutcome& move, bool byServer);
wire::rooms::MatchEvent retiredEvent(int seat, wire::RetireReason reason);

}  // namespace ludo::server
