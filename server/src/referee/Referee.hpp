#pragma once
// The referee of one room's match: it holds the match by the rules library,
// draws every roll, accepts from the turn holder only a roll the rules allow
// and a move of a candidate, plays for a seat whose time runs out, keeps a
// seat gone from the room for a grace period, and announces every result,
// numbered, to the room through its outlet. It lives on its room's thread and
// shares nothing with other rooms' referees.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Settings.hpp"
#include "ludo/rules/DiceDraw.hpp"
#include "ludo/rules/Match.hpp"
#include "referee/MatchWire.hpp"

namespace ludo::server {

namespace asio = boost::asio;

/// The room property naming the seat that holds the turn; written by the service alone.
inline constexpr const char* kTurnProperty = "Player";
/// The room property naming the match its referee holds (written at the start, by the service).
inline constexpr const char* kMatchIdProperty = "MatchId";

class Referee : public std::enable_shared_from_this<Referee> {
 public:
  /// What the referee tells its room.
  struct Outlet {
    std::function<void(const wire::rooms::MatchUpdate&)> announce;  // to every member, in order
    std::function<void(int seat)> turnChanged;  // the seat now holding the turn; 0 once over
    // A seat's place became final (it finished, retired, or was the last left): 1 for the winner.
    std::function<void(const SeatHolder& holder, int place)> placed;
  };
  /// A member taking part, in the order it entered the room.
  struct Player {
    wire::ActorNumber actor = 0;
    std::string userId;
    std::string nickName;
  };

  /// Seats 2 to 4 players (the first Blue, then Green, Yellow, Red); Blue rolls first. Nothing is
  /// announced before start().
  /// `matchId` names the match for the records of how it ended.
  static std::shared_ptr<Referee> create(asio::io_context& io, const MatchSettings& settings,
                                         const std::vector<Player>& players, std::uint64_t seed,
                                         Outlet outlet, std::string matchId = {});
  Referee(asio::io_context& io, const MatchSettings& settings, const std::vector<Player>& players,
          std::uint64_t seed, Outlet outlet, std::string matchId = {});
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;

  /// Announces the opening board and starts the first turn's clock.
  void start();

  // A member's request; nothing when it was played (and announced), else why it was refused.
  std::optional<std::string> roll(wire::ActorNumber actor, int face);
  std::optional<std::string> move(wire::ActorNumber actor, int token);

  /// A member left the room: its seat waits the grace period for it, then retires.
  void memberLeft(wire::ActorNumber actor);
  /// Whether `userId` holds a seat it left within the grace period, and may come back to it.
  bool holdsSeatFor(const std::string& userId) const;
  /// `userId` came back as `actor`: it plays its seat again.
  void memberReturned(const std::string& userId, wire::ActorNumber actor);

  /// The last update again, with the clock as it stands now (for a member coming back).
  wire::rooms::MatchUpdate current() const;
  bool over() const { return m_match.over(); }
  const std::string& matchId() const { return m_matchId; }
  std::size_t seats() const { return m_holders.size(); }
  /// The seats whose place is not final yet (all of them before the end, none after).
  std::vector<SeatHolder> unplaced() const;
  /// The seat holding the turn; 0 once over.
  int turn() const { return m_match.turn(); }

 private:
  using Clock = std::chrono::steady_clock;

  // What the referee keeps of a seat beside its holder (m_holders, in the same order).
  struct Seat {
    SeatHolder* holder = nullptr;
    wire::ActorNumber playing = 0;  // the member playing it now; 0 while it is gone
    bool timedOutThisTurn = false;  // a turn counts once however often its clock ran out
    std::unique_ptr<asio::steady_timer> grace;
    std::uint64_t graceGeneration = 0;
  };

  Seat* seatOf(wire::ActorNumber actor);
  Seat* seatNumbered(int seat);
  // Why `actor` may not act on the match now; nothing when it holds the turn.
  std::optional<std::string> turnRefusal(wire::ActorNumber actor, Seat*& seat);
  // A seat acted itself: its count of timeouts starts again.
  void actedItself(Seat& seat);

  void playRoll(int drawnFace, bool byServer);
  void playMove(int token, bool byServer);
  void retire(int seat, wire::RetireReason reason);
  void turnRanOut();
  void graceEnded(int seat, std::uint64_t generation);

  // Announces `event` with the match after it, the clock of the phase the match is now in started
  // first when `restartClock`.
  void announce(wire::rooms::MatchEvent event, bool restartClock);
  void armClock(Clock::time_point now);
  void waitForClock(Clock::time_point at);
  void clockDue();
  std::uint32_t msLeft(Clock::time_point now) const;

  asio::io_context& m_io;
  const MatchSettings& m_settings;
  Outlet m_outlet;
  std::string m_matchId;
  rules::Match m_match;
  rules::DiceDraw m_dice;
  std::vector<SeatHolder> m_holders;  // as the wire shows them; never resized after construction
  std::vector<Seat> m_seats;
  asio::steady_timer m_clock;
  Clock::time_point m_deadline{};  // when the turn holder's time runs out
  bool m_clockWaiting = false;
  Clock::time_point m_clockSetFor{};  // what the clock's wait was set for
  int m_clockTurn = 0;                // the seat whose turn the clock's restarts belong to
  int m_announcedTurn = -1;
  std::uint32_t m_seq = 0;
  std::size_t m_placesTold = 0;  // places already handed to the outlet
  wire::rooms::MatchUpdate m_last;
};

/// The seats of a match of `players` members, by order of entering: Blue, Green, Yellow, Red.
std::vector<int> seatsByEntering(std::size_t players);

/// 64 bits from the operating system's random source, for a match's dice.
std::uint64_t randomSeed();

}  // namespace ludo::server
