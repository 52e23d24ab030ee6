/*
 * Runs one match: checks players' requests against the turn, draws the dice, plays for seats whose
 * time ran out and reports each step to the outlet. Requests, the turn clock and the grace timers
 * act through playRoll(), playMove() and retire(), which change the rules' match and then call
 * announce(). That restarts the clock where due, numbers the update, takes a snapshot and tells of
 * new places and a new turn. There is no lock, so calls and timer handlers must run one at a time.
 */
#include "referee/Referee.hpp"

#include <algorithm>
#include <random>

namespace ludo::server {

using namespace wire::rooms;

namespace {

constexpr int kTimeoutsThatRetire = 3;
constexpr int kBlue = 1;

}  // namespace

// Entry i is the seat of the i-th player: two players get 1 and 3, three get 1, 3 and 2. The list
// stops at four, so a fifth player would get no seat.
std::vector<int> seatsByEntering(std::size_t players) {
  // Two players sit opposite each other, as they always have online.
  static constexpr int kOrder[] = {1, 3, 2, 4};
  return std::vector<int>(std::begin(kOrder), std::begin(kOrder) + std::min<std::size_t>(players, 4));
}

std::uint64_t randomSeed() {
  std::random_device source;  // getrandom(2) on Linux
  return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

std::shared_ptr<Referee> Referee::create(asio::io_context& io, const MatchSettings& settings,
                                         const std::vector<Player>& players, std::uint64_t seed,
                                         Outlet outlet, std::string matchId) {
  return std::make_shared<Referee>(io, settings, players, seed, std::move(outlet), std::move(matchId));
}

Referee::Referee(asio::io_context& io, const MatchSettings& settings, const std::vector<Player>& players,
                 std::uint64_t seed, Outlet outlet, std::string matchId)
    : m_io(io),
      m_settings(settings),
      m_outlet(std::move(outlet)),
      m_matchId(std::move(matchId)),
      m_match(rules::MatchOptions{seatsByEntering(players.size()), kBlue, rules::MatchEnd::AllButLast}),
      m_dice(seed),
      m_clock(io) {
  const std::vector<int> seats = seatsByEntering(players.size());
  m_holders.reserve(seats.size());
  for (std::size_t i = 0; i < seats.size(); ++i)
    m_holders.push_back(SeatHolder{seats[i], players[i].actor, players[i].userId, players[i].nickName, 0});
  // The holders are complete before the seats take pointers into their vector; growing it later
  // would leave those pointers dangling.
  for (std::size_t i = 0; i < seats.size(); ++i) {
    Seat& seat = m_seats.emplace_back();
    seat.holder = &m_holders[i];
    seat.playing = players[i].actor;
  }
}

// Kept apart from the constructor because arming the clock needs weak_from_this(), which is empty
// until a shared_ptr owns the object.
void Referee::start() {
  MatchEvent started;
  started.kind = wire::MatchEventKind::Started;
  announce(started, true);
}

// ---- requests ----------------------------------------------------------------------

std::optional<std::string> Referee::turnRefusal(wire::ActorNumber actor, Seat*& seat) {
  // Gives the reason for a refusal, or nullopt with `seat` set; callers then use the pointer
  // without a check.
  if (m_match.over()) return "the match is over";
  seat = seatOf(actor);
  if (!seat) return "you have no seat in this match";
  const rules::SeatState* state = m_match.seatState(seat->holder->seat);
  if (state && state->retired) return "your seat has left this match";
  if (m_match.turn() != seat->holder->seat) return "not your turn";
  return std::nullopt;
}

// A face of 0 asks for a draw; 1 to 6 is taken only where the settings allow fixed rolls.
std::optional<std::string> Referee::roll(wire::ActorNumber actor, int face) {
  if (face != 0 && !m_settings.fixedRolls) return "the service draws every roll";
  if (face < 0 || face > rules::kSix) return "a face is 1 to 6";
  Seat* seat = nullptr;
  if (auto refusal = turnRefusal(actor, seat)) return refusal;
  if (m_match.phase() != rules::Phase::Roll) return "you already rolled";
  // Done before the roll is played, so that the snapshot announced with it already shows the count
  // at 0.
  actedItself(*seat);
  playRoll(face != 0 ? face : m_dice.face(), false);
  return std::nullopt;
}

std::optional<std::string> Referee::move(wire::ActorNumber actor, int token) {
  Seat* seat = nullptr;
  if (auto refusal = turnRefusal(actor, seat)) return refusal;
  if (m_match.phase() != rules::Phase::Move) return "roll first";
  if (!m_match.mayMove(seat->holder->seat, token)) return "that token may not move now";
  actedItself(*seat);
  playMove(token, false);
  return std::nullopt;
}

// Clearing the flag too lets a later step of the same turn count as a new timeout if the player
// then falls silent.
void Referee::actedItself(Seat& seat) {
  seat.holder->timeouts = 0;
  seat.timedOutThisTurn = false;
}

// ---- playing -------------------------------------------------------------------------

void Referee::playRoll(int drawnFace, bool byServer) {
  const rules::RollOutcome rolled = m_match.roll(drawnFace);
  if (!rolled.accepted) return;
  announce(rolledEvent(rolled, byServer), true);
  // A lone candidate (the first token out of a full yard among them) has no choice to wait for.
  if (rolled.loneToken >= 0) playMove(rolled.loneToken, true);
}

void Referee::playMove(int token, bool byServer) {
  const rules::MoveOutcome moved = m_match.move(token);
  if (moved.accepted) announce(movedEvent(moved, byServer), true);
}

void Referee::retire(int seatNumber, wire::RetireReason reason) {
  const rules::SeatState* state = m_match.seatState(seatNumber);
  if (m_match.over() || !state || state->finished || state->retired) return;
  // Read before the seat retires, since retiring can pass the turn on.
  const bool heldTheTurn = m_match.turn() == seatNumber;
  m_match.retire(seatNumber);
  if (Seat* seat = seatNumbered(seatNumber)) seat->grace.reset();
  // Another seat's clock runs on untouched unless the turn came to it.
  announce(retiredEvent(seatNumber, reason), heldTheTurn || m_match.over());
}

void Referee::turnRanOut() {
  Seat* seat = seatNumbered(m_match.turn());
  if (!seat || m_match.over()) return;
  // A turn counts once, however many of its steps run out. With the limit at 3, the first two
  // silent turns in a row are played for the seat and the third retires it instead.
  if (!seat->timedOutThisTurn) {
    seat->timedOutThisTurn = true;
    ++seat->holder->timeouts;
  }
  if (seat->holder->timeouts >= kTimeoutsThatRetire)
    return retire(seat->holder->seat, wire::RetireReason::TimedOut);
  const int seatNumber = seat->holder->seat;
  // The service plays the step for the seat: a roll, and the first candidate of it at once.
  if (m_match.phase() == rules::Phase::Roll) playRoll(m_dice.face(), true);
  // The roll may have played a lone token or passed the turn, so phase and seat are both looked at
  // again; otherwise a step could be played for the next player.
  if (m_match.phase() == rules::Phase::Move && m_match.turn() == seatNumber)
    playMove(m_match.state().candidates.front(), true);
}

// ---- members -------------------------------------------------------------------------

void Referee::memberLeft(wire::ActorNumber actor) {
  Seat* seat = seatOf(actor);
  if (!seat) return;
  // 0 means that nobody plays the seat now; seatOf() no longer finds it.
  seat->playing = 0;
  const rules::SeatState* state = m_match.seatState(seat->holder->seat);
  if (m_match.over() || !state || state->finished || state->retired) return;
  // Its turns meanwhile go by the turn clock, as for a player who does not answer.
  const int seatNumber = seat->holder->seat;
  // Cancelling cannot recall a handler already queued, so each wait carries a number. From 4,
  // leaving makes it 5, returning 6 and leaving again 7: a late handler with 5 ends nothing.
  const std::uint64_t generation = ++seat->graceGeneration;
  seat->grace = std::make_unique<asio::steady_timer>(m_io, m_settings.grace);
  seat->grace->async_wait(
      [weak = weak_from_this(), seatNumber, generation](const boost::system::error_code& ec) {
        if (ec) return;
        if (auto self = weak.lock()) self->graceEnded(seatNumber, generation);
      });
}

void Referee::graceEnded(int seatNumber, std::uint64_t generation) {
  Seat* seat = seatNumbered(seatNumber);
  // A grace already over (the member came back, perhaps to leave again) ends nothing.
  if (!seat || seat->playing != 0 || seat->graceGeneration != generation) return;
  retire(seatNumber, wire::RetireReason::Left);
}

// Looks for a grace as well as an absent player: one who left after finishing got none and has
// nothing to come back to.
bool Referee::holdsSeatFor(const std::string& userId) const {
  if (m_match.over()) return false;
  return std::any_of(m_seats.begin(), m_seats.end(), [&](const Seat& seat) {
    const rules::SeatState* state = m_match.seatState(seat.holder->seat);
    return seat.holder->userId == userId && seat.playing == 0 && seat.grace && state && !state->retired;
  });
}

void Referee::memberReturned(const std::string& userId, wire::ActorNumber actor) {
  for (Seat& seat : m_seats) {
    if (seat.holder->userId != userId || seat.playing != 0 || !seat.grace) continue;
    // Only the playing number changes; holder->actor stays as it was for the snapshots. The turn
    // clock is not touched either, so coming back buys no extra time.
    seat.playing = actor;
    ++seat.graceGeneration;
    seat.grace.reset();
    return;
  }
}

// ---- announcing ----------------------------------------------------------------------

void Referee::announce(MatchEvent event, bool restartClock) {
  const Clock::time_point now = Clock::now();
  // The clock comes first because the snapshot's time left is worked out from the new deadline;
  // sharing `now` makes a fresh limit of 10000 ms read as exactly 10000.
  if (restartClock) armClock(now);
  m_last.seq = ++m_seq;
  m_last.event = std::move(event);
  fillSnapshot(m_last.state, m_match.state(), m_holders, msLeft(now));
  m_outlet.announce(m_last);
  const std::vector<std::uint8_t>& places = m_last.state.places;
  // m_placesTold counts the places already passed on, so none is told twice. With places {3, 1}
  // and one told, the outlet now hears of seat 1 with place 2.
  for (; m_placesTold < places.size(); ++m_placesTold)
    for (const SeatHolder& holder : m_holders)
      if (holder.seat == places[m_placesTold] && m_outlet.placed)
        m_outlet.placed(holder, static_cast<int>(m_placesTold) + 1);
  if (m_match.turn() != m_announcedTurn) {
    m_announcedTurn = m_match.turn();
    m_outlet.turnChanged(m_announcedTurn);
  }
}

void Referee::armClock(Clock::time_point now) {
  if (m_match.over()) {
    m_deadline = {};
    m_clock.cancel();
    return;
  }
  // The timeout flag lasts a whole turn, so it is cleared when the turn changes seat, not at each
  // step.
  if (m_match.turn() != m_clockTurn) {
    m_clockTurn = m_match.turn();
    if (Seat* seat = seatNumbered(m_clockTurn)) seat->timedOutThisTurn = false;
  }
  m_deadline =
      now + (m_match.phase() == rules::Phase::Roll ? m_settings.turnRollLimit : m_settings.turnMoveLimit);
  // A wait already set for an earlier time serves: it looks at the deadline again when it falls
  // due, so a turn's many steps cost no timer operations. Only an earlier deadline sets it anew.
  if (!m_clockWaiting || m_clockSetFor > m_deadline) waitForClock(m_deadline);
}

void Referee::waitForClock(Clock::time_point at) {
  m_clockWaiting = true;
  m_clockSetFor = at;
  // A new expiry cancels the wait before it; that handler gets an error and returns without
  // touching m_clockWaiting, which now stands for the new wait.
  m_clock.expires_at(at);
  m_clock.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->clockDue();
  });
}

void Referee::clockDue() {
  m_clockWaiting = false;
  if (m_match.over()) return;
  // The deadline moved on since the wait was set: wait on for it.
  if (Clock::now() < m_deadline) return waitForClock(m_deadline);
  turnRanOut();
}

std::uint32_t Referee::msLeft(Clock::time_point now) const {
  if (m_match.over()) return 0;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - now);
  // Past the deadline the difference is negative and, unclamped, would turn into a huge unsigned
  // number.
  return static_cast<std::uint32_t>(std::max<long long>(0, left.count()));
}

std::vector<SeatHolder> Referee::unplaced() const {
  std::vector<SeatHolder> out;
  const std::vector<std::uint8_t>& places = m_last.state.places;
  for (const SeatHolder& holder : m_holders)
    if (std::find(places.begin(), places.end(), holder.seat) == places.end()) out.push_back(holder);
  return out;
}

// Repeats the last announced update under the same seq, with only the time left worked out anew,
// so asking does not disturb the numbering.
MatchUpdate Referee::current() const {
  MatchUpdate update = m_last;
  update.state.turnMsLeft = msLeft(Clock::now());
  return update;
}

Referee::Seat* Referee::seatOf(wire::ActorNumber actor) {
  // Without this, actor 0 would match the first seat whose player has left.
  if (actor == 0) return nullptr;
  for (Seat& seat : m_seats)
    if (seat.playing == actor) return &seat;
  return nullptr;
}

Referee::Seat* Referee::seatNumbered(int seatNumber) {
  for (Seat& seat : m_seats)
    if (seat.holder->seat == seatNumber) return &seat;
  return nullptr;
}

}  // namespace ludo::server
