#pragma once
// The board every match is played on. Seats: 1 Blue, 2 Yellow, 3 Green, 4 Red,
// which is also the order of play and of walking. Squares: 1..52 the common
// track (52 is followed by 1), then each colour's home column of six squares,
// the last being its centre: Yellow 53..58, Green 59..64, Red 65..70,
// Blue 71..76. A token in its yard stands on no square (0).
#include <array>
#include <vector>

namespace ludo::rules {

inline constexpr int kSeats = 4;
inline constexpr int kTokensPerSeat = 4;
inline constexpr int kTrackSquares = 52;
inline constexpr int kLastSquare = 76;
inline constexpr int kHomeColumnLength = 6;  // the last square of a column is the centre
inline constexpr int kOutsideColumn = 6;     // steps to the centre of a token in its yard or on the track
inline constexpr int kFinished = -1;         // steps to the centre of a token at the centre
inline constexpr int kSix = 6;

/// The squares no token is captured on (the four start squares among them).
inline constexpr std::array<int, 8> kSafeSquares = {1, 9, 14, 22, 27, 35, 40, 48};

/// Whether `seat` is one of the four seats.
constexpr bool validSeat(int seat) { return seat >= 1 && seat <= kSeats; }
/// Whether `token` is one of a seat's four token indexes 0..3.
constexpr bool validToken(int token) { return token >= 0 && token < kTokensPerSeat; }

/// The square a token of `seat` stands on when it leaves its yard: Blue 40, Yellow 1, Green 14,
/// Red 27; 0 for no seat.
int startSquare(int seat);
/// The square after `square` for a token of `seat`: the track wraps, and each colour turns into
/// its own home column after its last track square (Blue 38 -> 71, Yellow 51 -> 53, Green 12 -> 59,
/// Red 25 -> 65); 0 for no seat.
int nextSquare(int seat, int square);
/// Whether `square` lies in the home column of `seat`, its centre included.
bool inHomeColumn(int seat, int square);
/// Whether `square` is one of the safe squares.
bool isSafeSquare(int square);

/// One token: where it stands and how far its centre is.
struct TokenState {
  int square = 0;                      // 0 in the yard
  int stepsToCentre = kOutsideColumn;  // 6 in the yard or on the track, 5..1 in the column, -1 at the centre
  bool outOfYard = false;
  bool atCentre() const { return stepsToCentre == kFinished; }
  bool onTrack() const { return outOfYard && stepsToCentre == kOutsideColumn; }
  bool operator==(const TokenState&) const = default;
};

/// Whether a token may use `roll`: a six serves a token in its yard or on the track (a token in
/// its home column cannot use a six); a smaller roll serves a token out of its yard with at least
/// that many steps left to its centre.
bool mayUseRoll(const TokenState& token, int roll);

/// A walk of a token: every square reached in order (the last is where it stops) and its end.
struct Walk {
  std::vector<int> squares;
  TokenState end;
  bool reachedCentre = false;
};
/// The walk of `steps` squares for a token of `seat`; empty when the token may not walk them (in
/// its yard, at its centre, or its centre fewer squares away).
bool walkFrom(int seat, const TokenState& from, int steps, Walk& walk);
/// A token of `seat` that leaves its yard: it stands on its start square.
TokenState leftYard(int seat);

}  // namespace ludo::rules
