/*
 * Plays the server's announcements on the board one at a time and sends this device's taps back as
 * requests, whose effect shows only once it is announced. onMatchUpdate queues each announcement,
 * update takes the next when nothing is being shown, and show starts the roll, the walk or the new
 * layout; these paths end in showDone, which lets the next one start. Each announcement carries a
 * snapshot of the match, which adopt copies into m_shown and m_tokens and layOut turns into token
 * positions. After a rejoin or a resumed match the first announcement is laid out at once instead
 * of being queued.
 */
#include "game/online/play/OnlineMatchController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/online/OnlineTexts.h"
#include "game/online/match/MatchResult.h"

namespace game::online {

using ::ludo::wire::MatchEventKind;
using ::ludo::wire::MatchPhase;
using ::ludo::wire::rooms::MatchSnapshot;

namespace {
// Compared with a squared distance, so a token counts as arrived within 0.00001 units of its
// square.
constexpr float kArrived = 1e-10f;
constexpr int kMovingOrder = 10;  // a walking token is drawn over all others
constexpr int kRestingOrder = 2;
constexpr float kOwnInFront = -0.1f;  // this device's tokens lie in front, so taps reach them first
constexpr const char* kMark = "k";    // the animator's candidate mark: the token blinks and takes a tap

// The pointer leads into `state` itself, so it must not be kept after that snapshot is replaced.
const ::ludo::wire::rooms::MatchSeat* seatIn(const MatchSnapshot& state, int seat) {
  for (const auto& s : state.seats)
    if (s.seat == seat) return &s;
  return nullptr;
}

// A seat missing from the snapshot, or an index beyond its tokens, gives a default TokenState, so
// adopt can ask for every token of every seat in play.
TokenState tokenIn(const MatchSnapshot& state, int seat, int index) {
  const auto* s = seatIn(state, seat);
  if (!s || index < 0 || index >= static_cast<int>(s->tokens.size())) return {};
  const auto& t = s->tokens[static_cast<size_t>(index)];
  return TokenState{t.square, t.stepsToCentre, t.outOfYard};
}

bool isCandidate(const MatchSnapshot& state, int index) {
  return std::find(state.candidates.begin(), state.candidates.end(), index) != state.candidates.end();
}

std::vector<int> seatsOf(const MatchSnapshot& state) {
  std::vector<int> seats;
  for (const auto& s : state.seats) seats.push_back(s.seat);
  return seats;
}

std::string nameOf(const ::ludo::wire::rooms::MatchSeat& seat) {
  return seat.nickName.empty() ? seat.userId : seat.nickName;
}
}  // namespace

OnlineMatchController::OnlineMatchController() = default;

OnlineMatchController::~OnlineMatchController() = default;

// ------------------------------------------------------------------ set-up

void OnlineMatchController::start() { setUp(); }

void OnlineMatchController::setUp() {
  // A skin outside 1..3 falls back to the first board, so exactly one of the boards that are
  // present is active.
  for (int i = 0; i < 3; ++i)
    if (engine::GameObject* b = boards[i].get())
      b->setActive(i + 1 == (boardSkin >= 1 && boardSkin <= 3 ? boardSkin : 1));
  m_session = OnlineSession::of(world());
  const int seat = m_session ? seatNumber(m_session->seat()) : 0;
  if (!m_session || !m_session->inRoom() || !isOnlineSeat(seat)) {
    say("NO ROOM");  // the match needs a room; nothing is created without one
    return;
  }
  m_ownSeat = seat;
  game::OnlineMatch::tokenName = tokenNameOfSeat(m_ownSeat);  // mirrored for the console

  // the view turns so this device's colour sits at the bottom; tokens turn back to stay upright
  const float angle = viewAngleOfSeat(m_ownSeat);
  if (engine::GameObject* cam = camera.get()) cam->transform().setLocalRotation(angle);
  for (int s = 1; s <= 4; ++s)
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i)) {
        t->transform().setLocalRotation(angle);
        // Must be read before any layOut moves the tokens: sendHome and adopt put captured tokens
        // back on these positions.
        m_yard[s - 1][i] = t->transform().localPosition();
      }
  // the seats the server gave out, once it has said; until then those of the room's players
  const auto& said = m_session->matchUpdates();
  // The seats must be set before the replay below, since layOut and adopt go through m_inPlay
  // only. A guess made from the room's player count is corrected by adopt when the first snapshot
  // differs.
  seatUp(said.empty() ? seatsOfRoom(m_session->playersInRoom()) : seatsOf(said.front().state));

  // a game started again mid-match: the board is laid out at once from the server's whole match
  m_resync = m_session->resumedMatch();
  // what the server announced before this scene started (the opening board, at least), then the rest
  for (const Update& u : m_session->matchUpdates()) onMatchUpdate(u);
  // Registered after the replay above; an announcement that arrives here again is dropped by its
  // sequence number.
  m_session->addSessionListener(this);
  m_session->addRoomsListener(this);
  if (ChatPanel* c = chat.get()) {
    c->open(m_session->ownUserId(), m_session->roomName());
    c->nameOf = [session = m_session](const std::string& userId) { return session->nameOf(userId); };
    c->publish = [session = m_session](const std::string& text) { return session->sendChat(text); };
    // another player's emoji shows by its plate
    c->placeOf = [this](const std::string& sender) -> engine::GameObject* {
      const int from = seatOfUser(sender);
      // seatOfUser gives 0 for a sender with no known seat, and then there is no plate to show the
      // emoji by.
      return from ? emojiPlaces[placeOnScreen(from)].get() : nullptr;
    };
  }
  m_session->addChatListener(this);
}

// Fits the board to the seats in play: at set-up, and again from adopt whenever the server's list
// differs from m_inPlay. It works in both directions, so a seat switched off by an early guess is
// switched on again. Every dice ends up covered; showTurn uncovers the one whose turn it is.
void OnlineMatchController::seatUp(const std::vector<int>& inPlay) {
  m_inPlay = inPlay;
  if (!plays(m_ownSeat)) m_inPlay.push_back(m_ownSeat);  // this device's own seat is always shown
  std::sort(m_inPlay.begin(), m_inPlay.end());
  // the seats of a smaller room stay empty: no tokens, no dice, no picture, no plate
  for (int s = 1; s <= 4; ++s) {
    const bool on = plays(s);
    SeatView& view = seats[s - 1];
    for (const auto& token : view.tokens)
      if (engine::GameObject* t = token.get(); t && t->activeSelf() != on) t->setActive(on);
    for (const auto* part : {&view.dice, &view.avatar})
      if (engine::GameObject* o = part->get(); o && o->activeSelf() != on) o->setActive(on);
    if (on)
      if (engine::GameObject* d = view.dice.get())
        d->transform().setLocalPosition(dicePlaces[placeOnScreen(s)]);
    showCover(s, true);
  }
  // Plates belong to screen places, not seats, so a place that no seat in play maps to must be
  // cleared or it would keep its old text.
  for (int place = 0; place < 4; ++place) {
    bool used = false;
    for (int s : m_inPlay) used = used || placeOnScreen(s) == place;
    for (const auto* text : {&plates[place].name, &plates[place].clock})
      if (engine::Text* t = text->get(); t && !used) t->text.clear();
  }
  showNames();
  // every player's stake goes into the pot: the winner takes the others'
  const int perPlayer = m_session ? m_session->matchStake().perPlayer : kRoomStake;
  // The pot follows the seats in play, so this text is rewritten whenever they change: three
  // players at 100 each give +200 for the winner and -100 for the others.
  if (engine::Text* t = stakeText.get())
    t->text = stakeLine(Stake{perPlayer, static_cast<int>(m_inPlay.size())});
}

// Looks in the server's snapshot first, then takes this device's own name, then the room's list by
// order of entering. Empty for a seat not in play, which includes the 0 that openResult passes
// when there is no seat to name.
std::string OnlineMatchController::plateName(int seat) const {
  if (!plays(seat)) return {};
  if (m_shown)
    if (const auto* s = seatIn(*m_shown, seat)) return nameOf(*s);
  if (!m_session) return {};
  if (seat == m_ownSeat) return m_session->ownName();
  // before the server's first word: the room's players by order of entering
  const std::vector<std::string> ids = m_session->userIdsInRoom();
  // The list counts from 0 and entries from 1, so the second id (i = 1) is entry 2 and belongs to
  // seat 3.
  for (size_t i = 0; i < ids.size(); ++i)
    if (seatForEntry(static_cast<int>(i) + 1) == seat) return m_session->nameOf(ids[i]);
  return {};
}

// The reverse of plateName's search, with the same preference: the snapshot's seats decide, and
// the order of entering serves until there is a snapshot or when the user is not in it. 0 when
// neither knows the user.
int OnlineMatchController::seatOfUser(const std::string& userId) const {
  if (m_shown)
    for (const auto& s : m_shown->seats)
      if (s.userId == userId) return s.seat;
  if (!m_session) return 0;
  const std::vector<std::string> ids = m_session->userIdsInRoom();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == userId) return seatForEntry(static_cast<int>(i) + 1);
  return 0;
}

void OnlineMatchController::showNames() {
  for (int s : m_inPlay)
    if (engine::Text* t = plateOf(s).name.get()) {
      const std::string name = plateName(s);
      if (t->text != name) t->text = name;
    }
}

// The session holds plain pointers to this controller as its listener, so they must be taken back
// before the controller goes away.
void OnlineMatchController::onDestroy() {
  if (!m_session) return;
  m_session->removeSessionListener(this);
  m_session->removeRoomsListener(this);
  m_session->removeChatListener(this);
}

void OnlineMatchController::onApplicationQuit() {
  if (m_session && !m_decided) m_session->settleQuit();
}

// Leaving an undecided match settles it as a quit, before the scene changes. Once openResult has
// set m_decided the result is already settled and only the menu is loaded.
void OnlineMatchController::leaveToMenu() {
  if (m_session && !m_decided) m_session->settleQuit();
  world().loadScene(kMenuScene);
}

// ------------------------------------------------------------------ what the server says

void OnlineMatchController::onMatchUpdate(const Update& update) {
  if (m_resync) {
    // what was announced while this phone was away is not shown: the board is laid out as the
    // server holds it now, exactly as the other device shows it
    m_resync = false;
    // Taken whatever the number was before, so everything up to this snapshot is dropped from now
    // on and only later announcements are queued.
    m_lastSeq = update.seq;
    m_lastEvent = update.event;
    adopt(update.state);
    layOut();
    // Marks from before the break may belong to an old roll, so all are cleared before the
    // snapshot's own candidates are marked.
    for (int s : m_inPlay)
      for (int i = 0; i < kTokensPerSeat; ++i) setHighlight(s, i, false);
    if (m_shown->phase == MatchPhase::Move)
      for (int i : m_shown->candidates) setHighlight(m_shown->turn, i, true);
    showTurn();
    if (m_shown->phase == MatchPhase::Over) openResult();
    return;
  }
  // each announcement once, in the server's order
  if (update.seq <= m_lastSeq) return;
  m_lastSeq = update.seq;
  m_queue.push_back(update);
}

void OnlineMatchController::onRejoined() {
  // whatever was being shown is stale: drop it and wait for the server's whole match
  cancelInvoke();
  // The timed calls are cancelled first, so no pending showDone or stepWalk can run on the state
  // dropped here. m_shown and m_tokens stay, and the old board remains visible until the next
  // snapshot replaces it.
  m_queue.clear();
  m_current.reset();
  m_showing = false;
  m_walk.reset();
  // The answer to an earlier request may be among the dropped announcements, and a flag left set
  // would keep mayRoll or mayMove false. Until the snapshot arrives m_resync blocks the taps
  // instead.
  m_rollAsked = m_moveAsked = false;
  m_resync = true;
}

// Handles only refused rolls and moves. Clearing the matching flag lets the player tap again;
// after a refused move the candidates are marked anew, because tokenTapped cleared their marks
// when it sent the request.
void OnlineMatchController::onServerError(const ::ludo::net::ServerError& error) {
  using ::ludo::wire::Op;
  if (error.requestOp != Op::RollDice && error.requestOp != Op::MoveToken) return;
  // the board shows the server's match, so a refused request only means asking again
  ++m_refusals;
  if (error.requestOp == Op::RollDice) m_rollAsked = false;
  if (error.requestOp == Op::MoveToken) {
    m_moveAsked = false;
    if (m_shown && m_shown->turn == m_ownSeat && m_shown->phase == MatchPhase::Move)
      for (int i : m_shown->candidates) setHighlight(m_ownSeat, i, true);
  }
  engine::logWarning("online match: the server refused a request: " + error.message);
}

void OnlineMatchController::update() {
  // One announcement at a time: m_showing stays set through the timed pauses and m_walk through
  // the steps, so the next one waits for both. After the result nothing more is taken from the
  // queue.
  if (!m_decided && !m_showing && !m_walk && !m_queue.empty()) showNext();
  // m_ownSeat is still 0 when set-up stopped for want of a room; index 0 then only keeps the
  // lookup in range, and the next test skips the change.
  if (engine::GameObject* ready = seats[m_ownSeat > 0 ? m_ownSeat - 1 : 0].diceReady.get())
    if (m_ownSeat > 0 && ready->activeSelf() != mayRoll()) ready->setActive(mayRoll());
  showClocks();
}

// True only when the board has caught up with the server: nothing queued, shown or walking, no
// roll request open, and the latest snapshot waiting for this seat to roll. Without the queue test
// a tap could answer a turn that a waiting announcement has already ended.
bool OnlineMatchController::mayRoll() const {
  return m_shown && !m_decided && !m_resync && m_session && m_session->phase() == SessionPhase::Match &&
         m_queue.empty() && !m_showing && !m_walk && !m_rollAsked && m_shown->phase == MatchPhase::Roll &&
         m_shown->turn == m_ownSeat;
}

// The same conditions as mayRoll, but for the Move phase and with the move request's own flag.
bool OnlineMatchController::mayMove() const {
  return m_shown && !m_decided && !m_resync && m_session && m_session->phase() == SessionPhase::Match &&
         m_queue.empty() && !m_showing && !m_walk && !m_moveAsked && m_shown->phase == MatchPhase::Move &&
         m_shown->turn == m_ownSeat;
}

void OnlineMatchController::showNext() {
  // Kept as a member because showDone, startQueuedWalk and arrived read it later from timed calls.
  m_current = std::move(m_queue.front());
  m_queue.pop_front();
  m_showing = true;
  show(*m_current);
}

// `update` refers to the contents of m_current, which showDone resets, so nothing may read it
// after a call to showDone. The same holds for showRoll and showMove.
void OnlineMatchController::show(const Update& update) {
  m_lastEvent = update.event;
  switch (update.event.kind) {
    case MatchEventKind::Started:
      adopt(update.state);
      layOut();
      showDone();
      return;
    case MatchEventKind::Rolled: showRoll(update); return;
    case MatchEventKind::Moved: showMove(update); return;
    case MatchEventKind::Retired:
      adopt(update.state);
      layOut();
      showDone();
      return;
  }
}

// Shows only the face and its sounds. The snapshot is adopted later, in showDone, so the
// candidates and the next turn appear after the player has had time to see the roll.
void OnlineMatchController::showRoll(const Update& update) {
  const int seat = update.event.seat;
  m_roll = update.event.face;
  game::OnlineMatch::roll = m_roll;
  if (seat == m_ownSeat) m_rollAsked = false;
  if (plays(seat) && m_roll >= 1 && m_roll <= 6) showFace(seat, m_roll);
  play(MatchSound::Dice);
  if (m_roll == 6 && !update.event.voidSix) play(MatchSound::Six);
  showMarker(seat, false);
  if (update.event.voidSix) say("INVALID!");  // the third six in a row is void
  invoke("showDone", update.event.voidSix ? kPassAfterVoid : kRollToMove);
}

// The common end of every announcement. A roll's snapshot is adopted here, while the other kinds
// have adopted theirs before calling. openResult comes last, when the announcement is no longer
// marked as being shown.
void OnlineMatchController::showDone() {
  if (m_current && m_current->event.kind == MatchEventKind::Rolled) {
    adopt(m_current->state);
    const int seat = m_current->event.seat;
    if (m_shown->phase == MatchPhase::Move && m_shown->turn == seat) {
      // every token out of the yard: the candidates blink on both boards; a six with all four at
      // home brings the first one out, marked on its own board only
      bool allInYard = true;
      for (int i = 0; i < kTokensPerSeat; ++i) allInYard = allInYard && !m_tokens[seat - 1][i].outOfYard;
      if (!allInYard || seat == m_ownSeat)
        for (int i : m_shown->candidates) setHighlight(seat, i, true);
    }
  }
  showTurn();
  m_showing = false;
  m_current.reset();
  if (m_shown && m_shown->phase == MatchPhase::Over) openResult();
}

// Starts the walk that was announced without adopting its snapshot yet, since the walk needs the
// token's old place. A move that does not fit this board is not walked: the snapshot is laid out
// directly, so the board still ends in the server's state.
void OnlineMatchController::showMove(const Update& update) {
  const auto& e = update.event;
  if (e.seat == m_ownSeat) m_moveAsked = false;
  if (!plays(e.seat) || e.token < 0 || e.token >= kTokensPerSeat || e.squares.empty()) {
    engine::logWarning("online match: a move of no token on this board was announced");
    adopt(update.state);
    layOut();
    showDone();
    return;
  }
  if (e.byServer) {
    // a lone candidate (or one whose time ran out) is shown marked for a moment, then walks
    setHighlight(e.seat, e.token, true);
    invoke("startQueuedWalk", kLoneMove);
  } else {
    startQueuedWalk();
  }
}

void OnlineMatchController::startQueuedWalk() {
  // Without a current announcement there is no move to walk, and m_showing is left as it is.
  if (!m_current) return;
  const auto& e = m_current->event;
  for (int i = 0; i < kTokensPerSeat; ++i) setHighlight(e.seat, i, false);
  Walk walk{e.seat, e.token, std::vector<int>(e.squares.begin(), e.squares.end())};
  engine::GameObject* token = tokenObject(walk.seat, walk.token);
  // With no token object to move, the move still has to finish, or m_showing would stay set and
  // block the queue.
  if (!token) {
    arrived();
    return;
  }
  // m_tokens still holds the place before the move, because adopt runs only on arrival; that is
  // how a token coming out of its yard is recognised.
  if (!m_tokens[e.seat - 1][e.token].outOfYard) play(MatchSound::LeaveYard);
  // layOut gives the first token of a fan the order 11, which would be drawn over a walking token
  // at 10. Every token goes back to 2 first, and layOut sets the fans again on arrival.
  for (int s : m_inPlay)
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i))
        if (auto* sr = t->getComponent<engine::SpriteRenderer>()) sr->sortingOrder = kRestingOrder;
  if (auto* sr = token->getComponent<engine::SpriteRenderer>()) sr->sortingOrder = kMovingOrder;
  game::OnlineMatch::walkingToken = engine::Ref<engine::GameObject>(*token);
  game::OnlineMatch::stepsLeft = static_cast<int>(walk.squares.size());
  m_walk = std::move(walk);
  invokeRepeating("stepWalk", 0, kStepPeriod);
}

// One tick of the walk, repeated every kStepPeriod: the token moves at most stepLength towards the
// next square, and the square is taken off the list once reached. Several ticks may go by for one
// square. The repetition must be cancelled before arrived is called, or it would go on after the
// walk has ended.
void OnlineMatchController::stepWalk() {
  engine::GameObject* token = m_walk ? tokenObject(m_walk->seat, m_walk->token) : nullptr;
  if (!token || m_walk->squares.empty()) {
    cancelInvoke("stepWalk");
    arrived();
    return;
  }
  const engine::Vec3 target = squarePosition(m_walk->squares.front());
  engine::Transform& t = token->transform();
  t.setPosition(engine::moveTowards(t.position(), target, stepLength));
  if ((t.position() - target).sqrMagnitude() >= kArrived) return;
  m_walk->squares.erase(m_walk->squares.begin());
  game::OnlineMatch::stepsLeft = static_cast<int>(m_walk->squares.size());
  play(MatchSound::Step);
  if (!m_walk->squares.empty()) {
    // Only squares passed on the way get a trail mark; the last one does not. The added 0.05 in z
    // puts the mark behind the token, as a smaller z lies in front.
    if (engine::GameObject* templ = seats[m_walk->seat - 1].trail.get()) {
      engine::GameObject& mark = world().instantiate(*templ, templ->parent());
      mark.setActive(true);
      mark.transform().setPosition(t.position() + engine::Vec3{0, 0, 0.05f});
    }
    return;
  }
  cancelInvoke("stepWalk");
  arrived();
}

// Finishes a move: first the captures with their sound and notice, then the snapshot, then the
// layout. m_walk is cleared first because layOut skips a walking token and would leave this one
// unplaced.
void OnlineMatchController::arrived() {
  m_walk.reset();
  if (!m_current) return;
  const Update& u = *m_current;
  const auto& e = u.event;
  if (plays(e.seat) && e.token >= 0 && e.token < kTokensPerSeat) {
    // A growing number for each arrival, by which layOut orders the tokens sharing a square.
    m_arrival[e.seat - 1][e.token] = ++m_restCount;
    if (tokenIn(u.state, e.seat, e.token).atCentre()) play(MatchSound::Home);
  }
  for (const auto& c : e.captures)
    if (plays(c.seat)) sendHome(c.seat, c.token);
  adopt(u.state);
  layOut();
  // When the same seat goes on, or the match is over, there is no pause. During the pause m_shown
  // already names the next player, but m_showing is still set, so no tap is taken.
  const bool turnPassed = u.state.phase != MatchPhase::Over && u.state.turn != e.seat;
  if (turnPassed)
    invoke("showDone", kPassAfterMove);  // the move shows a moment before the turn changes
  else
    showDone();
}

// Moves only the object and announces the capture; the token's state follows when arrived calls
// adopt. The z is set anew so that this device's tokens stay in front in the yard too.
void OnlineMatchController::sendHome(int seat, int token) {
  ++m_capturesSeen;
  if (engine::GameObject* t = tokenObject(seat, token)) {
    engine::Vec3 yard = m_yard[seat - 1][token];
    yard.z = seat == m_ownSeat ? kOwnInFront : 0.0f;
    t->transform().setLocalPosition(yard);
  }
  play(MatchSound::Capture);
  say("CUT!");
}

// Makes a snapshot the shown state: seats, names, token places and the turn's deadline. Tokens on
// the track are not moved here, so layOut has to follow when places have changed.
void OnlineMatchController::adopt(const MatchSnapshot& state) {
  // the server's seats are the ones played (a device that loaded before its word guessed them)
  if (seatsOf(state) != m_inPlay) seatUp(seatsOf(state));
  m_shown = state;
  // After m_shown is replaced, since plateName reads the names from it first.
  showNames();
  for (int s : m_inPlay)
    for (int i = 0; i < kTokensPerSeat; ++i) {
      const TokenState now = tokenIn(state, s, i);
      TokenState& shown = m_tokens[s - 1][i];
      // Covers tokens that went home without a capture being played, as when a rejoin skipped it.
      // For one that sendHome has just moved it sets the same position again.
      if (shown.outOfYard && !now.outOfYard)
        if (engine::GameObject* t = tokenObject(s, i)) {
          engine::Vec3 yard = m_yard[s - 1][i];
          yard.z = s == m_ownSeat ? kOwnInFront : 0.0f;
          t->transform().setLocalPosition(yard);
        }
      shown = now;
    }
  // The server sends the time left, not a time of day, so the deadline is set on this device's
  // clock: 12500 ms left at time 40 gives 52.5, and at 45.2 showClocks shows 8, rounded up from
  // 7.3.
  m_turnDeadline = world().time() + state.turnMsLeft / 1000.0;
}

void OnlineMatchController::showTurn() {
  if (!m_shown) return;
  const int turn = m_shown->turn;
  // True only when the turn comes to this seat from another. After a six the same seat rolls
  // again, m_turnOnBoard is unchanged, and neither the sound nor the reset of the fixed face is
  // repeated.
  const bool ownTurnBegins = turn == m_ownSeat && m_turnOnBoard != m_ownSeat;
  m_turnOnBoard = turn;
  for (int s : m_inPlay) {
    showCover(s, s != turn);
    showMarker(s, s == turn && m_shown->phase == MatchPhase::Roll);
  }
  if (ownTurnBegins) {
    m_fixedFace = 0;  // a fixed face holds for one turn
    play(MatchSound::Turn);
  }
}

// Runs on every update and writes a text only when it has changed. The later cases win: the time
// an absent player has left replaces the turn clock, and LEFT is shown for a retired seat only
// when no such countdown runs.
void OnlineMatchController::showClocks() {
  if (!m_shown) return;
  const bool running = !m_decided && m_shown->phase != MatchPhase::Over && m_shown->turnMsLeft > 0;
  const int left = running ? std::max(0, static_cast<int>(std::ceil(m_turnDeadline - world().time()))) : 0;
  for (int s : m_inPlay) {
    engine::Text* t = plateOf(s).clock.get();
    const auto* seat = seatIn(*m_shown, s);
    std::string shown = running && m_shown->turn == s ? text::clockText(left) : "";
    // a player gone: its plate counts down the time it has to come back, and its yard rests
    const int away =
        m_session && !m_decided && seat && s != m_ownSeat ? m_session->secondsAwayLeft(seat->userId) : 0;
    if (away > 0) {
      shown = "AWAY " + text::clockText(away);
      // Repeated while the player is away, because showTurn may switch the marker on again in
      // between.
      showMarker(s, false);
    } else if (seat && seat->retired && !m_decided) {
      shown = "LEFT";  // out of the turn order: its tokens stay where they stood
    }
    if (t && t->text != shown) t->text = shown;
  }
}

// ------------------------------------------------------------------ taps

void OnlineMatchController::fixRoll(int face) {
  // Another number leaves the earlier choice in place. The face goes along with each roll request
  // until showTurn clears it at the start of this seat's next turn.
  if (face >= 1 && face <= 6) m_fixedFace = face;
}

void OnlineMatchController::diceTapped(int seat) {
  if (seat != m_ownSeat || !mayRoll() || !m_session) return;
  // The flag is set only if rollDice reports success; otherwise no answer would come to clear it
  // and the dice would stay blocked.
  if (m_session->rooms().rollDice(m_fixedFace)) m_rollAsked = true;
}

void OnlineMatchController::tokenTapped(int seat, int index) {
  // mayMove must come before isCandidate, since it checks that m_shown holds a value before it is
  // dereferenced.
  if (seat != m_ownSeat || !mayMove() || !isCandidate(*m_shown, index)) return;
  if (!m_session || !m_session->rooms().moveToken(index)) return;
  m_moveAsked = true;
  // The marks go at once, before the server's answer; onServerError brings them back if the move
  // is refused.
  for (int i = 0; i < kTokensPerSeat; ++i) setHighlight(seat, i, false);
}

// ------------------------------------------------------------------ the end

void OnlineMatchController::openResult() {
  if (m_decided || !m_shown) return;
  // Set before anything else so that a second call returns at once; from here on update shows
  // nothing more from the queue and leaving no longer counts as quitting.
  m_decided = true;
  const int winner = m_shown->places.empty() ? 0 : m_shown->places.front();
  m_won = winner == m_ownSeat;
  cancelInvoke();
  m_walk.reset();
  m_places.assign(m_shown->places.begin(), m_shown->places.end());
  if (engine::Text* t = winnerText.get()) t->text = winnerLineOf(plateName(winner), tokenNameOfSeat(winner));
  // The last event tells how the match ended: only a retirement gives a reason line under the
  // outcome.
  const bool retired = m_lastEvent && m_lastEvent->kind == MatchEventKind::Retired;
  const bool timedOut = retired && m_lastEvent->reason == ::ludo::wire::RetireReason::TimedOut;
  if (engine::Text* t = outcomeText.get()) {
    const bool mine = retired && m_lastEvent->seat == m_ownSeat;
    // With more than two players the seat that left is named. If nobody retired, seat 0 gives an
    // empty name, and endReasonLine has no reason to show.
    const std::string who =
        m_inPlay.size() == 2 ? "Your opponent" : plateName(retired ? m_lastEvent->seat : 0);
    const std::string why = endReasonLine(retired, timedOut, mine, who);
    t->text = std::string(outcomeLine(m_won)) + (why.empty() ? "" : "\n" + why);
  }
  const bool oneOpponent = m_inPlay.size() == 2;
  if (engine::Text* t = placesText.get()) {
    std::string lines;
    for (size_t i = 0; i < m_places.size(); ++i)
      lines += (i ? "\n" : "") + placeLine(static_cast<int>(i) + 1, plateName(m_places[i]));
    t->text = lines;
    // one opponent has a badge of its own in the places' stead
    t->gameObject().setActive(!oneOpponent);
  }
  const Stake stake =
      m_session ? m_session->matchStake() : Stake{kRoomStake, static_cast<int>(m_inPlay.size())};
  // The same Stake gives both sides of the result: for four players at 100 each the winner reads
  // +300 and each of the others -100.
  if (engine::Text* t = coinsText.get()) t->text = coinChangeLine(stake.change(m_won));
  if (engine::Image* i = ownBadge.get()) i->sprite = m_won ? winBadge : lossBadge;
  if (engine::Image* i = otherBadge.get()) {
    i->sprite = m_won ? lossBadge : winBadge;
    i->gameObject().setActive(oneOpponent);
  }
  for (int s : m_inPlay)
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i)) t->setActive(false);
  if (engine::GameObject* p = resultPanel.get()) p->setActive(true);
  if (m_session) m_session->settleResult(m_won);  // paid once, whatever else settles later
  // With m_decided set, this clears the clocks and any AWAY or LEFT text at once.
  showClocks();
  play(MatchSound::Win);
}

void OnlineMatchController::onGetMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                                          const ::ludo::net::StringList& messages) {
  if (ChatPanel* c = chat.get()) c->onGetMessages(channel, senders, messages);
}

void OnlineMatchController::onConnectionLost(const std::string&) {
  // the session shows the notice and loads the menu; nothing more may be sent
  m_queue.clear();
  // No request is open; setting both flags makes mayRoll and mayMove refuse every tap until the
  // menu loads.
  m_rollAsked = m_moveAsked = true;
  cancelInvoke();
}

// ------------------------------------------------------------------ showing

void OnlineMatchController::layOut() {
  // tokens resting on one square: fanned out on a safe square, in arrival order; this device's in front
  struct Resting {
    int seat, token, arrival;
  };
  // Goes square by square because tokens sharing a square must be placed together. Tokens in the
  // yard or walking are left out and keep their position.
  for (int square = 1; square <= ::ludo::rules::kLastSquare; ++square) {
    std::vector<Resting> here;
    for (int s : m_inPlay)
      for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenState& p = m_tokens[s - 1][i];
        const bool walking = m_walk && m_walk->seat == s && m_walk->token == i;
        if (p.outOfYard && p.square == square && !walking) here.push_back({s, i, m_arrival[s - 1][i]});
      }
    if (here.empty()) continue;
    std::sort(here.begin(), here.end(),
              [](const Resting& a, const Resting& b) { return a.arrival < b.arrival; });
    const engine::Vec3 spread =
        square < static_cast<int>(safeSpread.size()) ? safeSpread[square] : engine::Vec3{};
    // A fan needs two tokens and a spread for the square; a square without one stacks its tokens
    // on the same point.
    const bool fan = here.size() >= 2 && spread.sqrMagnitude() > 0;
    for (size_t n = 0; n < here.size(); ++n) {
      engine::GameObject* t = tokenObject(here[n].seat, here[n].token);
      if (!t) continue;
      // In a fan the first to arrive is moved by one spread, the second by two, and so on. The z
      // is overwritten afterwards, so a spread cannot change which tokens lie in front.
      engine::Vec3 at = squarePosition(square) + (fan ? spread * static_cast<float>(n + 1) : engine::Vec3{});
      at.z = here[n].seat == m_ownSeat ? kOwnInFront : 0.0f;
      t->transform().setPosition(at);
      if (auto* sr = t->getComponent<engine::SpriteRenderer>())
        sr->sortingOrder =
            fan ? (n == 0 ? 11 : 10 / static_cast<int>(n)) : kRestingOrder + static_cast<int>(n);
    }
  }
}

// Neither index is checked here; the caller must pass a seat of 1..4 and a face of 1..6, as
// showRoll does.
void OnlineMatchController::showFace(int seat, int face) {
  if (engine::SpriteRenderer* sr = seats[seat - 1].diceFace.get()) sr->sprite = diceFaces[face - 1];
}

void OnlineMatchController::showCover(int seat, bool covered) {
  if (engine::GameObject* c = seats[seat - 1].diceCover.get()) c->setActive(covered);
}

void OnlineMatchController::showMarker(int seat, bool on) {
  if (seat < 1 || seat > 4) return;
  if (engine::GameObject* m = seats[seat - 1].yardMarker.get()) m->setActive(on);
}

void OnlineMatchController::setHighlight(int seat, int token, bool on) {
  if (engine::GameObject* t = tokenObject(seat, token))
    if (auto* anim = t->getComponent<engine::Animator>()) anim->setInteger(kMark, on ? 1 : 0);
}

bool OnlineMatchController::highlighted(int seat, int token) const {
  engine::GameObject* t = tokenObject(seat, token);
  auto* anim = t ? t->getComponent<engine::Animator>() : nullptr;
  return anim && anim->getInteger(kMark) == 1;
}

void OnlineMatchController::play(MatchSound s) const {
  if (sound) sound(s);
}

void OnlineMatchController::say(const std::string& text) const {
  if (notice) notice(text);
}

engine::GameObject* OnlineMatchController::tokenObject(int seat, int index) const {
  // Seats and tokens out of range give null, so callers need only the one null test that also
  // covers a missing object.
  if (seat < 1 || seat > 4 || index < 0 || index >= kTokensPerSeat) return nullptr;
  return seats[seat - 1].tokens[index].get();
}

engine::Vec3 OnlineMatchController::squarePosition(int square) const {
  return square >= 0 && square < static_cast<int>(squarePositions.size()) ? squarePositions[square]
                                                                          : engine::Vec3{};
}

TokenState OnlineMatchController::place(int seat, int index) const {
  if (!plays(seat) || index < 0 || index >= kTokensPerSeat) return {};
  return m_tokens[seat - 1][index];
}

// The range is checked as well as the list, because callers use the seat minus one as an array
// index after this test.
bool OnlineMatchController::plays(int seat) const {
  return seat >= 1 && seat <= 4 && std::find(m_inPlay.begin(), m_inPlay.end(), seat) != m_inPlay.end();
}

void OnlineMatchController::exposeFields(engine::FieldSink& s) const {
  s.field("ownSeat", m_ownSeat);
  s.field("myTurn", engine::FieldValue(myTurn()));
  s.field("mayRoll", engine::FieldValue(mayRoll()));
  s.field("roll", m_roll);
  s.field("moveUnderWay", engine::FieldValue(moveUnderWay()));
  s.field("decided", engine::FieldValue(m_decided));
  s.field("won", engine::FieldValue(m_won));
  s.field("captures", m_capturesSeen);
  s.field("turn", turnShown());
  s.field("refusals", m_refusals);
  // One entry for each token in play, in seat order: "Blue:40" on a square, "Green:yard" in the
  // yard, and "Blue:76*" at the centre.
  std::vector<std::string> squares;
  for (int seat : m_inPlay)
    for (int i = 0; i < kTokensPerSeat; ++i) {
      const TokenState p = place(seat, i);
      squares.push_back(std::string(colourOfSeat(seat)) + ":" +
                        (p.outOfYard ? std::to_string(p.square) : "yard") + (p.atCentre() ? "*" : ""));
    }
  s.field("tokens", engine::FieldValue(squares));
}

// ------------------------------------------------------------------ tap targets

void OnlineDiceTap::onMouseUpAsButton() {
  // Passes the seat of the tapped dice on; diceTapped decides whether the tap counts, so another
  // player's dice can be tapped without effect.
  if (OnlineMatchController* m = match.get()) m->diceTapped(seat);
}

void OnlineTokenTap::onMouseUpAsButton() {
  if (OnlineMatchController* m = match.get()) m->tokenTapped(seat, index);
}

void OnlineTokenTap::exposeFields(engine::FieldSink& s) const {
  if (const OnlineMatchController* m = match.get()) {
    // Reads the place through the controller, so it is the last adopted one: during a walk it
    // still gives the square the token started from.
    const TokenState p = m->place(seat, index);
    s.field("square", p.square);
    s.field("outOfYard", engine::FieldValue(p.outOfYard));
    s.field("squaresToCentre", p.stepsToCentre);
  }
}

}  // namespace game::online
