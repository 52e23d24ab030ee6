/*
 * Keeps a whole match in m_state and moves it between phases. roll fills the candidates and opens
 * the Move phase, or passes the turn when there are none; move accepts one of those candidates,
 * applies walk and captures, then grants another roll, passes the turn or ends the match. retire
 * can cut in during either phase. Both move and retire let finishIfDecided close the match and
 * complete the ranking.
 */
#include "ludo/rules/Match.hpp"

#include <algorithm>

namespace ludo::rules {

Match::Match(const MatchOptions& options) {
  std::vector<int> seats;
  for (int seat : options.seats)
    if (validSeat(seat) && std::find(seats.begin(), seats.end(), seat) == seats.end()) seats.push_back(seat);
  std::sort(seats.begin(), seats.end());  // seats play in the order Blue, Yellow, Green, Red
  m_state.end = options.end;
  for (int seat : seats) m_state.seats.push_back(SeatState{seat, {}, {}, false, false});
  if (seats.size() < 2) {
    m_state.phase = Phase::Over;
    return;
  }
  // A firstSeat of 0, or one not in play, falls back to the lowest seat number.
  m_state.turn = hasSeat(options.firstSeat) ? options.firstSeat : seats.front();
}

std::vector<int> Match::seats() const {
  std::vector<int> out;
  for (const SeatState& s : m_state.seats) out.push_back(s.seat);
  return out;
}

SeatState* Match::find(int seat) {
  for (SeatState& s : m_state.seats)
    if (s.seat == seat) return &s;
  return nullptr;
}

const SeatState* Match::find(int seat) const {
  for (const SeatState& s : m_state.seats)
    if (s.seat == seat) return &s;
  return nullptr;
}

const TokenState& Match::token(int seat, int index) const {
  // Static, so the returned reference stays valid for an unknown seat or index.
  static const TokenState kInYard{};
  const SeatState* s = find(seat);
  return s && validToken(index) ? s->tokens[static_cast<size_t>(index)] : kInYard;
}

int Match::tokensHome(int seat) const {
  const SeatState* s = find(seat);
  if (!s) return 0;
  return static_cast<int>(
      std::count_if(s->tokens.begin(), s->tokens.end(), [](const TokenState& t) { return t.atCentre(); }));
}

bool Match::mayMove(int seat, int index) const {
  return m_state.phase == Phase::Move && seat == m_state.turn &&
         std::find(m_state.candidates.begin(), m_state.candidates.end(), index) != m_state.candidates.end();
}

int Match::seatsPlaying() const {
  return static_cast<int>(std::count_if(m_state.seats.begin(), m_state.seats.end(),
                                        [this](const SeatState& s) { return playing(s); }));
}

int Match::seatAfter(int seat) const {
  const auto& seats = m_state.seats;
  const int n = static_cast<int>(seats.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (seats[static_cast<size_t>(i)].seat == seat) at = i;
  // Runs up to n steps, so the seat itself is looked at last. With seats 1, 3 and 4, the search
  // from 4 wraps to 1; an unknown seat starts the search at the first one.
  for (int step = 1; step <= n; ++step) {
    const SeatState& next = seats[static_cast<size_t>(((at < 0 ? -1 : at) + step) % n)];
    if (playing(next)) return next.seat;
  }
  return seat;
}

void Match::passTurn() {
  m_state.turn = seatAfter(m_state.turn);
  m_state.phase = Phase::Roll;
  m_state.candidates.clear();
}

RollOutcome Match::roll(int drawnFace) {
  RollOutcome out;
  SeatState* s = find(m_state.turn);
  if (m_state.phase != Phase::Roll || !s || drawnFace < 1 || drawnFace > kSix) return out;
  out.accepted = true;
  out.seat = s->seat;
  // Runs for each accepted roll, even one no token can use, and may change the face: a drawn 2 on
  // the seat's third roll becomes 6 if neither earlier roll was a six. Everything below must use
  // rolled.face, not drawnFace.
  const SixRoll rolled = applySixRules(s->sixes, drawnFace);
  out.face = rolled.face;
  m_state.roll = rolled.face;
  m_state.candidates.clear();
  if (rolled.forfeitsTurn) {
    // The candidates stay empty here, so the common branch below passes the turn.
    out.forfeited = true;
  } else if (std::none_of(s->tokens.begin(), s->tokens.end(),
                          [](const TokenState& t) { return t.outOfYard; })) {
    // every token in the yard: only a six brings one out, the first, by itself
    if (rolled.face == kSix) {
      out.allInYard = true;
      m_state.candidates = {0};
    }
  } else {
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (mayUseRoll(s->tokens[static_cast<size_t>(i)], rolled.face)) m_state.candidates.push_back(i);
  }
  out.candidates = m_state.candidates;
  if (m_state.candidates.empty()) {
    out.turnPassed = true;
    passTurn();
  } else {
    m_state.phase = Phase::Move;
    // The lone token is only reported; the phase is Move and the caller still has to call move.
    if (m_state.candidates.size() == 1) out.loneToken = m_state.candidates.front();
  }
  out.nextSeat = m_state.turn;
  return out;
}

MoveOutcome Match::move(int index) {
  MoveOutcome out;
  SeatState* s = find(m_state.turn);
  if (!s || !mayMove(s->seat, index)) return out;
  out.accepted = true;
  out.seat = s->seat;
  out.token = index;
  out.face = m_state.roll;
  // A reference into m_state, so assigning to it moves the token in the match; out.from copies the
  // old state first.
  TokenState& token = s->tokens[static_cast<size_t>(index)];
  out.from = token;
  if (!token.outOfYard) {
    // a six brings a token out onto its start square; the six is used up by that
    token = leftYard(s->seat);
    out.squares = {token.square};
    out.leftYard = true;
  } else {
    Walk walk;
    walkFrom(s->seat, token, m_state.roll, walk);  // a candidate can always walk the roll
    token = walk.end;
    out.squares = std::move(walk.squares);
    out.reachedCentre = walk.reachedCentre;
  }
  out.to = token;

  // a token coming to rest on a track square that is not safe sends every other colour's token there home
  if (token.onTrack() && !isSafeSquare(token.square))
    for (SeatState& other : m_state.seats) {
      // Tokens of one colour may share a square.
      if (other.seat == s->seat) continue;
      for (int i = 0; i < kTokensPerSeat; ++i) {
        TokenState& theirs = other.tokens[static_cast<size_t>(i)];
        if (theirs.onTrack() && theirs.square == token.square) {
          out.captures.push_back(Capture{other.seat, i, theirs.square});
          // The default state is the yard: square 0, six steps to the centre, not out.
          theirs = TokenState{};
        }
      }
    }

  if (out.reachedCentre && tokensHome(s->seat) == kTokensPerSeat) {
    // Set before finishIfDecided and passTurn, since both leave finished seats out through
    // playing.
    s->finished = true;
    m_state.places.push_back(s->seat);
    out.seatFinished = true;
    out.place = static_cast<int>(m_state.places.size());
  }
  // A seat that has just finished gets no further roll, even on a six, as it has no token left to
  // move.
  out.rollAgain = !out.seatFinished &&
                  (m_state.roll == kSix || !out.captures.empty() || out.leftYard || out.reachedCentre);
  m_state.candidates.clear();
  // Has to run before the turn is settled: it may set the phase to Over and the turn to 0, which
  // passTurn would overwrite.
  finishIfDecided();
  if (over()) {
    out.matchOver = true;
  } else if (out.rollAgain) {
    m_state.phase = Phase::Roll;
  } else {
    out.turnPassed = true;
    passTurn();
  }
  out.nextSeat = m_state.turn;
  return out;
}

void Match::retire(int seat) {
  SeatState* s = find(seat);
  if (over() || !s || !playing(*s)) return;
  // Marked first, so that passTurn skips this seat. Passing also drops candidates still waiting
  // for a move, and if no other seat plays on, finishIfDecided then clears the turn.
  s->retired = true;
  m_state.retiredOrder.push_back(seat);
  if (m_state.turn == seat) passTurn();
  finishIfDecided();
}

// If seat 2 finishes, then 1 and later 3 leave, seat 4 alone is left and the places become 2, 4,
// 3, 1. retire returns early once the match is over, so the ranking is not added twice.
void Match::finishIfDecided() {
  const bool decided =
      seatsPlaying() <= 1 || (m_state.end == MatchEnd::FirstFinisher && !m_state.places.empty());
  if (!decided) return;
  // the seats still playing follow the finishers in the order of play, then those that left, the
  // last to leave first
  for (const SeatState& s : m_state.seats)
    if (playing(s)) m_state.places.push_back(s.seat);
  for (auto it = m_state.retiredOrder.rbegin(); it != m_state.retiredOrder.rend(); ++it)
    m_state.places.push_back(*it);
  m_state.phase = Phase::Over;
  m_state.turn = 0;
  m_state.candidates.clear();
}

}  // namespace ludo::rules
