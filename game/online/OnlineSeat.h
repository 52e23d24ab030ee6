#pragma once
// The seats of an online room, by order of entering: the first phone in the
// room plays Blue (seat 1), the second Green (seat 3), the third Yellow (seat
// 2) and the fourth Red (seat 4), so a room of two plays opposite corners as
// it always has. Header only, with no dependencies; colour and token names of
// a seat are the match rules' (game/online/match/OnlineSeats.h).
namespace game::online {

enum class OnlineSeat : int { None = 0, Blue = 1, Yellow = 2, Green = 3, Red = 4 };

/// The most phones an online room seats.
inline constexpr int kMaxOnlinePlayers = 4;

/// The seat number as the room property "Player" carries it (0 for none).
constexpr int seatNumber(OnlineSeat seat) { return static_cast<int>(seat); }

/// Seats 1 to 4 as a seat; any other number is no seat.
constexpr OnlineSeat seatFromNumber(long long number) {
  return number >= 1 && number <= 4 ? static_cast<OnlineSeat>(number) : OnlineSeat::None;
}

/// The seat that the n-th phone to enter a room gets (1 to 4); none beyond.
constexpr OnlineSeat seatForEntryOrder(int playersInRoom) {
  switch (playersInRoom) {
    case 1: return OnlineSeat::Blue;
    case 2: return OnlineSeat::Green;
    case 3: return OnlineSeat::Yellow;
    case 4: return OnlineSeat::Red;
    default: return OnlineSeat::None;
  }
}

}  // namespace game::online
