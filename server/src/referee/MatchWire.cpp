/*
 * Copies the rules' match state and outcomes into wire structures, narrowing their ints to bytes
 * on the way. fillSnapshot() overwrites a whole snapshot in place and joins what the rules know of
 * a seat with its holder by seat number. The three event functions each build a fresh event and
 * leave the fields that do not concern it at their defaults. Ranges are not checked here, so
 * callers must pass values that fit.
 */
#include "referee/MatchWire.hpp"

namespace ludo::server {

using namespace wire::rooms;

namespace {

// Keeps the low eight bits: 6 stays 6, but -1 would become 255.
std::uint8_t u8(int value) { return static_cast<std::uint8_t>(value); }

// clear() keeps the vector's capacity, so a snapshot filled again and again seldom allocates.
void copyBytes(std::vector<std::uint8_t>& out, const std::vector<int>& values) {
  out.clear();
  for (int value : values) out.push_back(u8(value));
}

std::vector<std::uint8_t> bytesOf(const std::vector<int>& values) {
  std::vector<std::uint8_t> out;
  out.reserve(values.size());
  copyBytes(out, values);
  return out;
}

wire::MatchPhase phaseOf(rules::Phase phase) {
  switch (phase) {
    case rules::Phase::Roll: return wire::MatchPhase::Roll;
    case rules::Phase::Move: return wire::MatchPhase::Move;
    case rules::Phase::Over: return wire::MatchPhase::Over;
  }
  // Reached only by a value outside the cases above; without a default label the compiler can
  // still warn of an enumerator left out.
  return wire::MatchPhase::Over;
}

}  // namespace

void fillSnapshot(MatchSnapshot& out, const rules::MatchState& state, const std::vector<SeatHolder>& holders,
                  std::uint32_t turnMsLeft) {
  out.phase = phaseOf(state.phase);
  out.turn = u8(state.turn);
  out.roll = u8(state.roll);
  copyBytes(out.candidates, state.candidates);
  copyBytes(out.places, state.places);
  out.turnMsLeft = turnMsLeft;
  // Resizing without clearing first keeps the seats' strings and token lists, so their memory is
  // used again.
  out.seats.resize(state.seats.size());
  for (std::size_t s = 0; s < state.seats.size(); ++s) {
    const rules::SeatState& seat = state.seats[s];
    MatchSeat& wireSeat = out.seats[s];
    wireSeat.seat = u8(seat.seat);
    for (const SeatHolder& holder : holders) {
      if (holder.seat != seat.seat) continue;
      // The number from the start of the match, even after the player came back under another one.
      wireSeat.actor = holder.actor;
      wireSeat.userId = holder.userId;
      wireSeat.nickName = holder.nickName;
      wireSeat.timeouts = u8(holder.timeouts);
    }
    wireSeat.tokens.resize(seat.tokens.size());
    for (std::size_t t = 0; t < seat.tokens.size(); ++t) {
      const rules::TokenState& token = seat.tokens[t];
      wireSeat.tokens[t] =
          MatchToken{u8(token.square), static_cast<std::int8_t>(token.stepsToCentre), token.outOfYard};
    }
    wireSeat.finished = seat.finished;
    wireSeat.retired = seat.retired;
  }
}

MatchEvent rolledEvent(const rules::RollOutcome& roll, bool byServer) {
  MatchEvent event;
  event.kind = wire::MatchEventKind::Rolled;
  event.seat = u8(roll.seat);
  event.face = u8(roll.face);
  event.byServer = byServer;
  event.voidSix = roll.forfeited;
  return event;
}

MatchEvent movedEvent(const rules::MoveOutcome& move, bool byServer) {
  MatchEvent event;
  event.kind = wire::MatchEventKind::Moved;
  event.seat = u8(move.seat);
  event.face = u8(move.face);
  event.token = static_cast<std::int8_t>(move.token);
  event.squares = bytesOf(move.squares);
  for (const rules::Capture& capture : move.captures)
    event.captures.push_back(MatchCapture{u8(capture.seat), u8(capture.token), u8(capture.square)});
  event.byServer = byServer;
  return event;
}

MatchEvent retiredEvent(int seat, wire::RetireReason reason) {
  MatchEvent event;
  event.kind = wire::MatchEventKind::Retired;
  event.seat = u8(seat);
  event.reason = reason;
  return event;
}

}  // namespace ludo::server
