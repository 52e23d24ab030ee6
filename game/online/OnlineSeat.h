#pragma once
// The two seats of an online room. The first phone in the room plays Blue
// (seat 1), the second Green (seat 3); seats 2 and 4 are never given out
// online. Header only, with no dependencies; colour and token names of a seat
// are the match rules' (game/online/match/OnlineSeats.h).
namespace game::online {

enum class OnlineSeat : int { None = 0, Blue = 1, Green = 3 };

/// The seat number as the room property "Player" carries it (0 for none).
constexpr int seatNumber(OnlineSeat seat) { return static_cast<int>(seat); }

/// Seat 1 or 3 as a seat; any other number is no seat.
constexpr OnlineSeat seatFromNumber(long long number) {
  return number == 1 ? OnlineSeat::Blue : number == 3 ? OnlineSeat::Green : OnlineSeat::None;
}

/// The seat the other phone plays; none for none.
constexpr OnlineSeat otherSeat(OnlineSeat seat) {
  return seat == OnlineSeat::Blue    ? OnlineSeat::Green
         : seat == OnlineSeat::Green ? OnlineSeat::Blue
                                     : OnlineSeat::None;
}

/// The seat that the n-th phone to enter a room gets (1 or 2); none beyond.
constexpr OnlineSeat seatForEntryOrder(int playersInRoom) {
  return playersInRoom == 1 ? OnlineSeat::Blue : playersInRoom == 2 ? OnlineSeat::Green : OnlineSeat::None;
}

}  // namespace game::online
