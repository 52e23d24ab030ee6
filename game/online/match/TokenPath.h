#pragma once
// Where a token stands and how it walks: the common track of 52 squares,
// each colour's home column, the rule for which tokens may use a roll, and
// what a finished walk earns. The device whose turn it is walks its own
// token by these rules; the other device replays the same walk on its copy
// from the step count alone, so both boards agree without sending squares.
#include <array>
#include <optional>
#include <vector>

namespace game::online {

inline constexpr int kTrackSquares = 52;  // 1..52, 52 followed by 1
inline constexpr int kLastSquare =
    76;  // the home columns: Yellow 53..58, Green 59..64, Red 65..70, Blue 71..76
inline constexpr int kColumnLength = 6;   // the last square of a column is the centre
inline constexpr int kOutsideColumn = 6;  // squaresToCentre of a token in the yard or on the track
inline constexpr int kFinished = -1;      // squaresToCentre of a token at the centre

/// The square a seat's token stands on after leaving its yard: Blue 40, Yellow 1, Green 14, Red 27.
int startSquareOfSeat(int seat);
/// The square after `square` for a token of `seat`: the track wraps, and each colour turns into
/// its own home column after its last track square (Blue 38 -> 71, Yellow 51 -> 53, ...).
int nextSquare(int seat, int square);
/// Whether `square` lies in the home column of `seat` (its centre included).
bool inOwnHomeColumn(int seat, int square);

/// One token as both devices track it.
struct TokenPlace {
  int square = 0;                        // the square it stands on; 0 before it first left the yard
  int squaresToCentre = kOutsideColumn;  // 5..1 in the home column, 0 arriving, kFinished at the centre
  bool outOfYard = false;
  bool atCentre() const { return squaresToCentre == kFinished; }
  bool operator==(const TokenPlace&) const = default;
};

/// A token may use `roll` when: a six, and it is in its yard or on the track; a smaller roll, and
/// it is out of the yard with at least that many squares left.
bool mayUseRoll(const TokenPlace& token, int roll);

enum class RollOutcome {
  PassTurn,      // nothing can use the roll
  MoveByItself,  // one token can: it moves without a tap (0.4 s later)
  Choose,        // several can: they are highlighted and the player taps one
};
struct RollPlan {
  RollOutcome outcome = RollOutcome::PassTurn;
  std::vector<int> candidates;  // indexes 0..3 of the tokens that may move, in order
  int tokenToMove = -1;         // MoveByItself: the index that moves
  bool highlight = false;       // whether the candidates are shown to both players
};
/// What a roll lets the turn holder do with its four tokens. With all four in the yard a six brings
/// out the first one by itself, shown to nobody.
RollPlan planRoll(const std::array<TokenPlace, 4>& tokens, int roll);

/// A walk: every square passed in order (the last is where it stops) and the place it ends on.
struct Walk {
  std::vector<int> squares;
  TokenPlace end;
  bool reachedCentre = false;
};
/// The walk of `steps` squares for a token of `seat`; empty when the token may not walk them (in
/// its yard, at the centre, or the centre is fewer squares away). Also how a copy replays a walk.
std::optional<Walk> walkFrom(int seat, const TokenPlace& from, int steps);
/// A token leaving its yard onto its start square; empty when it is not in its yard.
std::optional<TokenPlace> leaveYard(int seat, const TokenPlace& from);
/// A captured token back in its yard. It keeps the square it was captured on until it comes out.
TokenPlace capturedPlace(const TokenPlace& from);
/// Whether a token coming to rest captures another: both on the same track square, of different
/// seats, and the square is not a safe one.
bool restCaptures(int moverSeat, const TokenPlace& mover, int otherSeat, const TokenPlace& other,
                  bool safeSquare);

enum class AfterMove {
  RollAgain,      // a six, a capture, a token leaving the yard or reaching the centre
  PassTurnLater,  // the turn ends a moment after the walk (a capture meanwhile still earns a roll)
  SeatFinished,   // the seat's fourth token reached the centre: it reports the finish, the turn ends
};
/// What a finished move earns the turn holder.
AfterMove afterMove(bool rolledSix, bool captured, bool leftYard, bool reachedCentre, int tokensAtCentre);

}  // namespace game::online
