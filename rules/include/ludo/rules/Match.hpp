#pragma once
// One Ludo match as the rules play it, for two, three or four seats: whose
// turn it is, what a roll allows, what a move does (the walk, captures,
// another roll or the turn passing), places and the end. It draws nothing
// itself: every roll comes in from outside (a seeded DiceDraw, the engine's
// random source, or a face fixed for a test), so a seed replays a match.
// Views (the offline match, the online match) and the server's referee ask it
// what may happen and animate or announce the answer.
#include <array>
#include <vector>

#include "ludo/rules/Board.hpp"
#include "ludo/rules/Sixes.hpp"

namespace ludo::rules {

/// When a match is decided.
enum class MatchEnd {
  FirstFinisher,  // the first seat to bring its four tokens home wins (computer and stake matches)
  AllButLast,     // play goes on until one seat is left; it takes the last place
};

enum class Phase {
  Roll,  // the turn holder may roll
  Move,  // the turn holder must move one of the candidates for the roll on the board
  Over,  // the match is decided
};

struct MatchOptions {
  std::vector<int>
      seats;          // the seats in play, 2 to 4 of 1..4; they play in the order Blue, Yellow, Green, Red
  int firstSeat = 0;  // who rolls first; 0 for the first seat in play
  MatchEnd end = MatchEnd::AllButLast;
};

struct SeatState {
  int seat = 0;
  std::array<TokenState, kTokensPerSeat> tokens{};
  SixCount sixes;
  bool finished = false;  // all four tokens at the centre
  bool retired = false;   // left the match (or forfeited it): its turns are skipped
  bool operator==(const SeatState&) const = default;
};

/// Everything a match is: enough to lay out a board or to carry on from it.
struct MatchState {
  std::vector<SeatState> seats;  // in the order of play
  MatchEnd end = MatchEnd::AllButLast;
  Phase phase = Phase::Roll;
  int turn = 0;                   // the seat holding the turn; 0 once over
  int roll = 0;                   // the roll on the board while Move; the last roll otherwise
  std::vector<int> candidates;    // while Move: the tokens that may use the roll, in order
  std::vector<int> places;        // seats in the order they took their places; the whole ranking once over
  std::vector<int> retiredOrder;  // seats that left, in the order they left
  bool operator==(const MatchState&) const = default;
};

/// A token sent back to its yard.
struct Capture {
  int seat = 0;
  int token = -1;
  int square = 0;  // where it was captured
  bool operator==(const Capture&) const = default;
};

struct RollOutcome {
  bool accepted = false;  // false: no roll was allowed now (nothing changed)
  int seat = 0;
  int face = 0;            // the face shown, after the rules for sixes
  bool forfeited = false;  // a third six in a row: void, the turn passed
  std::vector<int> candidates;
  int loneToken = -1;       // the one token that may use it (it moves by itself); -1 otherwise
  bool allInYard = false;   // a six with every token in the yard: the first one comes out by itself
  bool turnPassed = false;  // nothing could use it (or it was void)
  int nextSeat = 0;         // the turn holder now
};

struct MoveOutcome {
  bool accepted = false;  // false: the move was not legal now (nothing changed)
  int seat = 0;
  int token = -1;
  int face = 0;
  TokenState from, to;
  std::vector<int> squares;  // every square reached in order; the start square alone when leaving the yard
  bool leftYard = false;
  bool reachedCentre = false;
  std::vector<Capture> captures;
  bool seatFinished = false;  // the seat's fourth token reached its centre
  int place = 0;              // the place it took then, 1-based
  bool rollAgain = false;     // a six, a capture, leaving the yard or reaching the centre
  bool turnPassed = false;
  bool matchOver = false;
  int nextSeat = 0;  // the turn holder now; 0 once over
};

class Match {
 public:
  /// A match of the given seats (invalid or repeated seats are dropped; fewer than two valid
  /// seats make a match that is over at once, with no places).
  explicit Match(const MatchOptions& options);
  /// Carries on from a state (a replayed or restored match).
  explicit Match(MatchState state) : m_state(std::move(state)) {}

  const MatchState& state() const { return m_state; }
  Phase phase() const { return m_state.phase; }
  bool over() const { return m_state.phase == Phase::Over; }
  int turn() const { return m_state.turn; }
  /// The seats in play, in the order of play.
  std::vector<int> seats() const;
  bool hasSeat(int seat) const { return find(seat) != nullptr; }
  /// A seat's token; a token in the yard for a seat not in play.
  const TokenState& token(int seat, int index) const;
  const SeatState* seatState(int seat) const { return find(seat); }
  /// The number of a seat's tokens at the centre.
  int tokensHome(int seat) const;
  /// The first place, once taken; 0 before.
  int winner() const { return m_state.places.empty() ? 0 : m_state.places.front(); }

  /// Whether `seat` may roll now.
  bool mayRoll(int seat) const { return m_state.phase == Phase::Roll && seat == m_state.turn; }
  /// Whether `seat` may move its token `index` with the roll on the board now.
  bool mayMove(int seat, int index) const;

  /// The turn holder rolls: `drawnFace` (1..6) is what the dice drew before the rules for sixes.
  RollOutcome roll(int drawnFace);
  /// The turn holder moves its token `index` with the roll on the board.
  MoveOutcome move(int index);
  /// `seat` leaves the match: its turns are skipped and it takes the last place left; when one
  /// seat alone is left playing, the match is over.
  void retire(int seat);

  /// The seat after `seat` in the order of play that still plays; `seat` itself when none.
  int seatAfter(int seat) const;

 private:
  SeatState* find(int seat);
  const SeatState* find(int seat) const;
  bool playing(const SeatState& s) const { return !s.finished && !s.retired; }
  int seatsPlaying() const;
  void passTurn();
  void finishIfDecided();

  MatchState m_state;
};

}  // namespace ludo::rules
