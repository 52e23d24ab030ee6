#pragma once
// The path every token walks, one rule for the offline and the online match:
// the common track of squares 1..52 (52 followed by 1), and each colour's home
// column after its last track square. Seats: 1 Blue, 2 Yellow, 3 Green, 4 Red.
// Header only, with no dependencies, so the online match's plain rules use it too.
#include <array>

namespace game::ludo {

inline constexpr int kTrackSquares = 52;
inline constexpr int kHomeColumnLength = 6;    // the last square of a column is the centre
inline constexpr int kStepsOutsideColumn = 6;  // a token's steps-to-centre count in the yard or on the track

struct SeatPath {
  int start;        // the first square out of the yard
  int lastTrack;    // the last track square it walks
  int columnFirst;  // the first square of its home column
};
// by seat 1..4: Blue 40 / 38 -> 71, Yellow 1 / 51 -> 53, Green 14 / 12 -> 59, Red 27 / 25 -> 65
inline constexpr std::array<SeatPath, 4> kSeatPaths = {
    {{40, 38, 71}, {1, 51, 53}, {14, 12, 59}, {27, 25, 65}}};

/// The square a token of `seat` stands on when it leaves its yard; 0 for no seat.
constexpr int startSquareOfSeat(int seat) { return seat >= 1 && seat <= 4 ? kSeatPaths[seat - 1].start : 0; }

/// The square after `square` for a token of `seat`; 0 for no seat.
constexpr int nextSquareOfSeat(int seat, int square) {
  if (seat < 1 || seat > 4) return 0;
  const SeatPath& path = kSeatPaths[seat - 1];
  if (square == path.lastTrack) return path.columnFirst;
  return square == kTrackSquares ? 1 : square + 1;
}

/// Whether `square` lies in the home column of `seat`, its centre included.
constexpr bool inHomeColumnOfSeat(int seat, int square) {
  if (seat < 1 || seat > 4) return false;
  const int first = kSeatPaths[seat - 1].columnFirst;
  return square >= first && square < first + kHomeColumnLength;
}

/// Whether a token may use `roll`: a six serves a token in its yard or on the track; a smaller roll a
/// token out of its yard with at least that many steps to its centre.
constexpr bool tokenMayUseRoll(bool outOfYard, int stepsToCentre, int roll) {
  return roll >= 6 ? stepsToCentre == kStepsOutsideColumn : outOfYard && stepsToCentre >= roll;
}

}  // namespace game::ludo
