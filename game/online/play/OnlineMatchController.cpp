/*
 * Runs one device's side of a two-seat board match, from set-up to the result panel. A tap is
 * checked against the turn flags, turned into a roll or a move and sent through the link; dice and
 * token calls are applied in onDiceCall and onTokenCall, whose local flag marks this device's own.
 * Board state in m_places changes first, and repeated timer steps then walk the token there, so
 * what is drawn can lag behind what is true. Turn changes are only queued when they arrive and
 * take effect in update. Delayed calls run by name and test the turn again, because it may have
 * moved on meanwhile. Once m_decided is set, taps and turn handling stop.
 */
#include "game/online/play/OnlineMatchController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/online/match/MatchMessages.h"
#include "game/online/match/OnlineSeats.h"

namespace game::online {

namespace {
// Compared with a squared distance, so a token counts as arrived within 0.00001 units of its
// square.
constexpr float kArrived = 1e-10f;
constexpr int kMovingOrder = 10;  // a walking token is drawn over all others
constexpr int kRestingOrder = 2;
constexpr float kOwnInFront = -0.1f;  // this device's tokens lie in front, so taps reach them first
}  // namespace

OnlineMatchController::OnlineMatchController() = default;

OnlineMatchController::~OnlineMatchController() = default;

// ------------------------------------------------------------------ set-up

void OnlineMatchController::start() { setUp(); }

void OnlineMatchController::setUp() {
  // A skin outside 1..3 falls back to the first board: boardSkin 5 compares i + 1 with 1, so only
  // boards[0] is shown.
  for (int i = 0; i < 3; ++i)
    if (engine::GameObject* b = boards[i].get())
      b->setActive(i + 1 == (boardSkin >= 1 && boardSkin <= 3 ? boardSkin : 1));
  m_session = OnlineSession::of(world());
  const int seat = m_session ? seatNumber(m_session->seat()) : 0;
  // Leaving here keeps m_link empty, and update and passTurn do nothing without a link.
  if (!m_session || !m_session->inRoom() || !isOnlineSeat(seat)) {
    say("NO ROOM");  // the match needs a room; nothing is created without one
    return;
  }
  m_ownSeat = seat;
  m_otherSeat = seatAfter(seat);
  game::OnlineMatch::tokenName =
      tokenNameOfSeat(m_ownSeat);  // the shared state mirrors this match for the console

  // the view turns so this device's colour sits at the bottom; tokens turn back to stay upright
  const float angle = viewAngleOfSeat(m_ownSeat);
  if (engine::GameObject* cam = camera.get()) cam->transform().setLocalRotation(angle);
  for (int s : {m_ownSeat, m_otherSeat})
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i)) {
        t->transform().setLocalRotation(angle);
        // Yard spots are read before any token moves; capture later puts tokens back on these
        // local positions.
        m_yard[seatIndex(s)][i] = t->transform().localPosition();
      }
  for (int s : {m_ownSeat, m_otherSeat})
    if (engine::GameObject* d = seats[s - 1].dice.get())
      d->transform().setLocalPosition(dicePlaces[screenPlaceOfSeat(m_ownSeat, s)]);
  // Both dice start covered; beginTurn uncovers one by a message once a turn really starts.
  showCover(m_ownSeat, true);
  showCover(m_otherSeat, true);

  if (engine::Text* t = ownUserId.get()) t->text = m_session->ownUserId();
  if (engine::Text* t = otherUserId.get()) t->text = m_session->otherUserId();

  // Created after the yard spots are stored, since the poses below are built from them. The link
  // reports its events to this object.
  m_link = std::make_shared<MatchLink>(m_session->rooms(), m_ownSeat, *this);
  // Slot 0 keeps its default pose, and token i goes to slot 1 + i, so token 2 fills poses[3].
  std::array<::ludo::net::Pose, 1 + kTokensPerSeat> poses{};
  for (int i = 0; i < kTokensPerSeat; ++i) {
    const engine::Vec3 at = m_yard[0][i];
    poses[1 + i] = {at.x, at.y, at.z, 0};
  }
  m_link->createOwnPieces(poses);
  // the other device names its copies of our tokens by what we tell it
  for (int i = 0; i < kTokensPerSeat; ++i)
    m_link->send(m_ownSeat, i, TokenMessage{TokenCall::Name, 0, tokenNameOfSeat(m_ownSeat)});
  // Comes after the pieces and their names, so this device is counted in only when both have been
  // handed to the link.
  m_link->countMeIn();
  m_session->addSessionListener(this);
  if (ChatPanel* c = chat.get()) {
    c->open(m_session->ownUserId(), m_session->roomName());
    // The callback holds the session pointer and not this controller, so sending a chat line does
    // not depend on the match object.
    c->publish = [session = m_session](const std::string& text) { return session->sendChat(text); };
  }
  m_session->addChatListener(this);
}

// The order matters: the pieces are destroyed through the link, so it must still exist. Both
// listeners are then removed, or the session would keep calling a controller that is gone.
void OnlineMatchController::onDestroy() {
  // the pieces belong to this match: the next one starts with one dice and four tokens per player
  if (m_link) m_link->destroyOwnPieces();
  m_link.reset();
  if (m_session) m_session->removeSessionListener(this);
  if (m_session) m_session->removeChatListener(this);
}

void OnlineMatchController::onApplicationQuit() {
  // After a decision openResult has already settled the match, so a quit counts only while the
  // match is still open.
  if (m_session && !m_decided) m_session->settleQuit();
}

void OnlineMatchController::leaveToMenu() {
  // Settled before the scene changes, because onDestroy settles nothing itself.
  if (m_session && !m_decided) m_session->settleQuit();
  world().loadScene(kMenuScene);
}

// ------------------------------------------------------------------ turns

void OnlineMatchController::update() {
  if (!m_link || m_decided) return;
  // every change of "Player" in the order the room made them: a turn that went to the other seat
  // and came back between two frames still ends here and starts afresh
  std::vector<int> changes;
  // Swapped into a local list so that a change reported while this loop runs lands in the empty
  // member and waits for the next tick, and does not disturb the iteration.
  changes.swap(m_turnChanges);
  // With own seat 1 and the turn held here, changes {3, 1} first end the turn and then begin a new
  // one with a fresh right to roll. Looking only at the final seat would show no change at all.
  for (int seat : changes) {
    if (seat != m_ownSeat && m_myTurn)
      endTurnHere();
    else if (seat == m_ownSeat && !m_myTurn && m_link->hasAllPieces(m_otherSeat))
      beginTurn();
  }
  // Catches what the queue cannot: a turn that was ours from the start, or one that came before
  // the other player had all pieces. It then begins on the first tick where the pieces are
  // complete.
  const bool mine = m_link->turnSeat() == m_ownSeat;
  if (mine && !m_myTurn && m_link->hasAllPieces(m_otherSeat))
    beginTurn();
  else if (!mine && m_myTurn)
    endTurnHere();
  // The marker's own active state serves as memory of what was last sent, so a message goes out
  // only when the right to roll changes, not on every frame.
  if (engine::GameObject* ready = seats[m_ownSeat - 1].diceReady.get())
    if (ready->activeSelf() != (m_myTurn && m_mayRoll)) {
      ready->setActive(m_myTurn && m_mayRoll);
      m_link->send(DiceMessage{m_myTurn && m_mayRoll ? DiceCall::MarkerOn : DiceCall::MarkerOff, m_ownSeat});
    }
}

void OnlineMatchController::beginTurn() {
  m_myTurn = true;
  m_mayRoll = true;
  // Drops a face set by fixRoll, which therefore holds only until this point.
  m_bounds.reset();
  m_link->send(DiceMessage{DiceCall::Uncover, 0});
  play(MatchSound::Turn);
}

void OnlineMatchController::endTurnHere() {
  m_myTurn = false;
  m_mayRoll = false;
  // A delayed pass left over from this turn could otherwise fire after the turn has come back and
  // give the new one away.
  cancelInvoke("passTurn");
  m_link->send(DiceMessage{DiceCall::Cover, 0});
}

// Asks the room to hand the turn on. m_myTurn stays true until the room's answer reaches update,
// which calls endTurnHere; clearing m_mayRoll already blocks another roll in between. The cancel
// drops a delayed pass still waiting when this is called directly.
void OnlineMatchController::passTurn() {
  cancelInvoke("passTurn");
  if (!m_myTurn || !m_link) return;
  m_mayRoll = false;
  m_link->passTurn();  // the turn changes here too when the room says so
}

void OnlineMatchController::fixRoll(int face) { m_bounds.fix(face); }

void OnlineMatchController::diceTapped(int seat) {
  // m_mayRoll is cleared below as soon as a roll is made, so a second tap during the 0.7 second
  // wait is ignored.
  if (seat != m_ownSeat || !m_myTurn || !m_mayRoll || m_moveUnderWay || m_decided) return;
  const int drawn = world().random().range(m_bounds.low, m_bounds.high);
  // The rule on sixes has the last word, so roll.face, and not the drawn number, is stored,
  // mirrored and sent.
  const SixRules::Roll roll = m_sixes.apply(drawn);
  m_roll = roll.face;
  game::OnlineMatch::roll = roll.face;
  m_mayRoll = false;
  m_link->send(DiceMessage{DiceCall::ShowRoll, roll.face});
  if (roll.forfeitsTurn) {
    say("INVALID!");  // the third six in a row is void
    // evaluateRoll is not scheduled on this path, so a void roll offers no token to move; the turn
    // passes after one second.
    invoke("passTurn", kPassAfterVoid);
  } else {
    invoke("evaluateRoll", kRollToMove);
  }
}

void OnlineMatchController::evaluateRoll() {
  // The turn may have ended during the delay since the roll.
  if (!m_myTurn) return;
  // Sent until an announcement is delivered, since onDiceCall is what sets m_announced; one from
  // the other device counts too.
  if (!m_announced) m_link->send(DiceMessage{DiceCall::AnnouncePlayerCount, m_link->playerCount()});
  // Index 0 is this device's row of places, whatever its seat number is.
  const RollPlan plan = planRoll(m_places[0], m_roll);
  switch (plan.outcome) {
    case RollOutcome::PassTurn: passTurn(); return;
    case RollOutcome::MoveByItself:
      m_autoToken = plan.tokenToMove;
      if (plan.highlight)
        m_link->send(m_ownSeat, m_autoToken, TokenMessage{TokenCall::Highlight, 0, {}});
      else
        setHighlight(m_ownSeat, m_autoToken, true);  // shown on this device only
      // tokenTapped cancels this call, so a player who taps within the 0.4 seconds does not get a
      // second move.
      invoke("autoMove", kLoneMove);
      return;
    case RollOutcome::Choose:
      // The highlight is more than a picture: it marks the token as a legal choice, which
      // tokenTapped reads back from the animator.
      for (int i : plan.candidates) m_link->send(m_ownSeat, i, TokenMessage{TokenCall::Highlight, 0, {}});
      return;
  }
}

void OnlineMatchController::autoMove() {
  // Goes through the tap handler so that an automatic move meets the same turn and highlight
  // checks as a tapped one.
  if (m_autoToken >= 0) tokenTapped(m_ownSeat, m_autoToken);
}

// ------------------------------------------------------------------ moves

void OnlineMatchController::tokenTapped(int seat, int index) {
  if (seat != m_ownSeat || !m_myTurn || m_moveUnderWay || m_decided || index < 0 || index >= kTokensPerSeat)
    return;
  engine::GameObject* token = tokenObject(seat, index);
  auto* anim = token ? token->getComponent<engine::Animator>() : nullptr;
  // "k" is 1 only while setHighlight has the token lit, so a token the roll cannot move is refused
  // here.
  if (!anim || anim->getInteger("k") != 1) return;  // only a candidate of this roll
  cancelInvoke("autoMove");
  m_autoToken = -1;
  // The message clears the highlight on the other device. The direct call clears it here whether
  // or not a message was sent, so no token stays a valid tap target during the walk.
  for (int i = 0; i < kTokensPerSeat; ++i) {
    engine::GameObject* t = tokenObject(seat, i);
    auto* a = t ? t->getComponent<engine::Animator>() : nullptr;
    if (a && a->getInteger("k") == 1) m_link->send(seat, i, TokenMessage{TokenCall::Unhighlight, 0, {}});
    setHighlight(seat, i, false);
  }
  // A reference into m_places: assigning to it below moves the token on the board at once, before
  // the first step is drawn.
  TokenPlace& place = m_places[0][index];
  Walk walk{seat, index, {}, false, true};
  if (!place.outOfYard) {
    // Only a roll of six leads out of the yard.
    const std::optional<TokenPlace> out = m_roll >= 6 ? leaveYard(seat, place) : std::nullopt;
    if (!out) return;
    place = *out;
    walk.squares = {out->square};
    walk.leavingYard = true;
    play(MatchSound::LeaveYard);
    // Carries the exit square, which the other device compares with the one it works out itself.
    m_link->send(seat, index, TokenMessage{TokenCall::LeaveYard, out->square, {}});
  } else {
    // The qualified name picks the namespace's Walk; inside this class plain Walk means the nested
    // struct.
    const std::optional<online::Walk> path = walkFrom(seat, place, m_roll);
    if (!path) return;
    place = path->end;
    walk.squares = path->squares;
    // Carries the roll and not the squares: the other device derives the same path from its own
    // copy of the place.
    m_link->send(seat, index, TokenMessage{TokenCall::Walk, m_roll, {}});
  }
  // Blocks further rolls and moves until ownMoveEnded clears it.
  m_moveUnderWay = true;
  startWalk(std::move(walk));
}

// Puts a walk into its slot, own or other, and starts the timer that advances it. Each slot holds
// one walk: m_moveUnderWay keeps a second own move out, and later moves of the other device wait
// in m_replays.
void OnlineMatchController::startWalk(Walk walk) {
  engine::GameObject* token = tokenObject(walk.seat, walk.token);
  if (!token) return;
  // Resets the drawing orders left by a fanned-out square, where the first token has 11 and would
  // cover the walking one at 10. layOut sets them again on arrival.
  for (int s : {m_ownSeat, m_otherSeat})
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i))
        if (auto* sr = t->getComponent<engine::SpriteRenderer>()) sr->sortingOrder = kRestingOrder;
  if (auto* sr = token->getComponent<engine::SpriteRenderer>()) sr->sortingOrder = kMovingOrder;
  (walk.own ? game::OnlineMatch::walkingToken : game::OnlineMatch::otherWalkingToken) =
      engine::Ref<engine::GameObject>(*token);
  (walk.own ? game::OnlineMatch::stepsLeft : game::OnlineMatch::otherStepsLeft) =
      static_cast<int>(walk.squares.size());
  if (walk.own) {
    m_ownWalk = std::move(walk);
    // At the default step length of 0.075 units every 0.025 seconds, a token covers about 3 units
    // per second.
    invokeRepeating("stepOwn", 0, kStepPeriod);
  } else {
    m_otherWalk = std::move(walk);
    invokeRepeating("stepOther", 0, kStepPeriod);
  }
}

void OnlineMatchController::stepOwn() { step(m_ownWalk, "stepOwn"); }

void OnlineMatchController::stepOther() {
  step(m_otherWalk, "stepOther");
  // An empty slot means the walk has ended, so the oldest waiting replay takes its place. The own
  // walk needs no such queue.
  if (!m_otherWalk && !m_replays.empty()) {
    Walk next = std::move(m_replays.front());
    m_replays.erase(m_replays.begin());
    startWalk(std::move(next));
  }
}

void OnlineMatchController::step(std::optional<Walk>& walk, const char* callName) {
  engine::GameObject* token = walk ? tokenObject(walk->seat, walk->token) : nullptr;
  // With no token object or no square left, the timer is stopped and the walk dropped without
  // counting as an arrival.
  if (!token || walk->squares.empty()) {
    cancelInvoke(callName);
    walk.reset();
    return;
  }
  const engine::Vec3 target = squarePosition(walk->squares.front());
  engine::Transform& t = token->transform();
  // Each tick covers at most stepLength, so several ticks usually pass before the front square is
  // reached and removed.
  t.setPosition(engine::moveTowards(t.position(), target, stepLength));
  if ((t.position() - target).sqrMagnitude() >= kArrived) return;
  walk->squares.erase(walk->squares.begin());
  (walk->own ? game::OnlineMatch::stepsLeft : game::OnlineMatch::otherStepsLeft) =
      static_cast<int>(walk->squares.size());
  // Only squares passed on the way get a trail mark: a walk of three squares leaves two, and the
  // last one leads to arrived.
  if (!walk->squares.empty()) {
    if (engine::GameObject* templ = seats[walk->seat - 1].trail.get()) {
      engine::GameObject& mark = world().instantiate(*templ, templ->parent());
      mark.setActive(true);
      // The small positive z puts the mark behind the token, as smaller z values lie in front.
      mark.transform().setPosition(t.position() + engine::Vec3{0, 0, 0.05f});
    }
    play(MatchSound::Step);
    return;
  }
  play(MatchSound::Step);
  cancelInvoke(callName);
  // The slot is emptied before arrived runs, because layOut skips any token still held in a walk
  // slot and would leave this one out of its square's arrangement.
  Walk done = std::move(*walk);
  walk.reset();
  arrived(done);
}

void OnlineMatchController::arrived(Walk& walk) {
  // The counter rises with every arrival of either player, so a later arrival has the higher
  // number on both rows.
  m_arrival[seatIndex(walk.seat)][walk.token] = ++m_restCount;
  const TokenPlace& place = m_places[seatIndex(walk.seat)][walk.token];
  if (place.atCentre()) play(MatchSound::Home);
  layOut();
  // A replay ends here; only this device's own move goes on to decide captures and the turn.
  if (walk.own) ownMoveEnded(walk);
}

// Decides what a finished own move leads to. Captures and the finish are only sent as messages
// here; the state changes when onTokenCall handles them, by the same code on both devices.
void OnlineMatchController::ownMoveEnded(const Walk& walk) {
  // Cleared before the early return, or a move that outlasts its turn would block the next roll.
  m_moveUnderWay = false;
  if (!m_myTurn || m_decided) return;
  const TokenPlace& mover = m_places[0][walk.token];
  // A square is safe when it has a non-zero spreading offset; a square outside the table counts as
  // not safe.
  const bool safe = mover.square >= 0 && mover.square < static_cast<int>(safeSpread.size()) &&
                    safeSpread[mover.square].sqrMagnitude() > 0;
  bool captured = false;
  for (int j = 0; j < kTokensPerSeat; ++j)
    if (restCaptures(m_ownSeat, mover, m_otherSeat, m_places[1][j], safe)) {
      m_link->send(m_otherSeat, j, TokenMessage{TokenCall::Capture, 0, {}});
      captured = true;
    }
  int home = 0;
  for (const TokenPlace& p : m_places[0]) home += p.atCentre() ? 1 : 0;
  switch (afterMove(m_roll >= 6, captured, walk.leavingYard, mover.atCentre(), home)) {
    // No message is needed here: update sees the flag and switches the ready marker on for both
    // devices.
    case AfterMove::RollAgain: m_mayRoll = true; break;
    case AfterMove::PassTurnLater: invoke("passTurn", kPassAfterMove); break;
    case AfterMove::SeatFinished:
      // Sent before the pass. If handling it here has already decided the match, openResult has
      // cleared m_myTurn and passTurn does nothing.
      m_link->send(m_ownSeat, walk.token, TokenMessage{TokenCall::Finish, 0, tokenNameOfSeat(m_ownSeat)});
      passTurn();
      break;
  }
}

void OnlineMatchController::capture(int seat, int token) {
  TokenPlace& place = m_places[seatIndex(seat)][token];
  // Makes a repeated capture harmless: it is neither counted nor announced twice.
  if (!place.outOfYard) return;  // already home in its yard
  place = capturedPlace(place);
  ++m_capturesSeen;
  // a walk of it still being shown ends here: the token is already home in its yard
  if (m_otherWalk && m_otherWalk->seat == seat && m_otherWalk->token == token) {
    cancelInvoke("stepOther");
    m_otherWalk.reset();
  }
  // Waiting walks of this token would carry it back out of the yard on screen while the board has
  // it at home.
  m_replays.erase(std::remove_if(m_replays.begin(), m_replays.end(),
                                 [&](const Walk& w) { return w.seat == seat && w.token == token; }),
                  m_replays.end());
  // The cancelled timer can no longer move the queue on, so the next replay must be started here
  // or it would wait for another move to come.
  if (!m_otherWalk && !m_replays.empty()) {
    Walk next = std::move(m_replays.front());
    m_replays.erase(m_replays.begin());
    startWalk(std::move(next));
  }
  if (engine::GameObject* t = tokenObject(seat, token)) {
    engine::Vec3 yard = m_yard[seatIndex(seat)][token];
    yard.z = seat == m_ownSeat ? kOwnInFront : 0.0f;
    t->transform().setLocalPosition(yard);
  }
  play(MatchSound::Capture);
  say("CUT!");
  layOut();
}

// Places every resting token again, square by square, from m_places. Tokens walking or waiting for
// a replay are left out: their place is already the end of the move, and they would jump ahead of
// the walk.
void OnlineMatchController::layOut() {
  // tokens resting on one square: fanned out on a safe square, in arrival order; this device's in front
  struct Resting {
    int seat, token, arrival;
  };
  for (int square = 1; square <= kLastSquare; ++square) {
    std::vector<Resting> here;
    for (int s : {m_ownSeat, m_otherSeat})
      for (int i = 0; i < kTokensPerSeat; ++i) {
        const TokenPlace& p = m_places[seatIndex(s)][i];
        const bool walking = (m_ownWalk && m_ownWalk->seat == s && m_ownWalk->token == i) ||
                             (m_otherWalk && m_otherWalk->seat == s && m_otherWalk->token == i);
        const bool queued = std::any_of(m_replays.begin(), m_replays.end(),
                                        [&](const Walk& w) { return w.seat == s && w.token == i; });
        if (p.outOfYard && p.square == square && !walking && !queued)
          here.push_back({s, i, m_arrival[seatIndex(s)][i]});
      }
    if (here.empty()) continue;
    std::sort(here.begin(), here.end(),
              [](const Resting& a, const Resting& b) { return a.arrival < b.arrival; });
    // A square beyond the table gets a zero offset and so is not fanned.
    const engine::Vec3 spread =
        square < static_cast<int>(safeSpread.size()) ? safeSpread[square] : engine::Vec3{};
    const bool fan = here.size() >= 2 && spread.sqrMagnitude() > 0;
    for (size_t n = 0; n < here.size(); ++n) {
      engine::GameObject* t = tokenObject(here[n].seat, here[n].token);
      if (!t) continue;
      // On a fanned square even the first token moves off the centre: the first by one offset, the
      // third by three.
      engine::Vec3 at = squarePosition(square) + (fan ? spread * static_cast<float>(n + 1) : engine::Vec3{});
      at.z = here[n].seat == m_ownSeat ? kOwnInFront : 0.0f;
      t->transform().setPosition(at);
      // Fanned tokens get orders 11, 10, 5, 3 by arrival, the earliest on top; the test for n == 0
      // also avoids a division by zero. Without a fan the order rises from 2, so the latest
      // arrival is on top.
      if (auto* sr = t->getComponent<engine::SpriteRenderer>())
        sr->sortingOrder =
            fan ? (n == 0 ? 11 : 10 / static_cast<int>(n)) : kRestingOrder + static_cast<int>(n);
    }
  }
}

// ------------------------------------------------------------------ the end

void OnlineMatchController::finish(const std::string& tokenName) {
  if (!m_finishers.add(tokenName)) return;
  // The larger count is used, so a player who leaves does not lower the bar: announced 2 and now 1
  // present still gives 2.
  if (!m_finishers.decides(std::max(m_playerCount, m_link ? m_link->playerCount() : 0))) return;
  const std::string first = m_finishers.first().value_or(tokenName);
  // The win goes to the first finisher, who need not be the one whose message settled the order.
  openResult(sameColour(tokenNameOfSeat(m_ownSeat), first), first);
}

void OnlineMatchController::openResult(bool ownWin, const std::string& winnerName) {
  // The first outcome stands: a forfeit reported after a finish changes nothing.
  if (m_decided) return;
  m_decided = true;
  m_won = ownWin;
  m_myTurn = false;
  m_mayRoll = false;
  // Delayed turn calls are dropped. A walk may still be running, and ownMoveEnded stops on
  // m_decided when it arrives.
  cancelInvoke("passTurn");
  cancelInvoke("evaluateRoll");
  cancelInvoke("autoMove");
  if (engine::Text* t = winnerText.get()) t->text = winnerLine(winnerName);
  if (engine::Image* i = ownBadge.get()) i->sprite = ownWin ? winBadge : lossBadge;
  if (engine::Image* i = otherBadge.get()) i->sprite = ownWin ? lossBadge : winBadge;
  for (int s : {m_ownSeat, m_otherSeat})
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (engine::GameObject* t = tokenObject(s, i)) t->setActive(false);
  if (engine::GameObject* p = resultPanel.get()) p->setActive(true);
  if (m_session) m_session->settleResult(ownWin);  // paid once, whatever else settles later
  play(MatchSound::Win);
}

// Wins at once without consulting the finishing order, as no further finish is needed.
void OnlineMatchController::onOpponentForfeited() { openResult(true, tokenNameOfSeat(m_ownSeat)); }

void OnlineMatchController::onGetMessages(const std::string& channel, const ::ludo::net::StringList& senders,
                                          const ::ludo::net::StringList& messages) {
  if (ChatPanel* c = chat.get()) c->onGetMessages(channel, senders, messages);
}

void OnlineMatchController::onConnectionLost(const std::string&) {
  // the session shows the notice and loads the menu; nothing more may be sent
  m_myTurn = false;
  m_mayRoll = false;
  // Called without a name, so it is not limited to one delayed call as the other cancels are.
  cancelInvoke();
}

// ------------------------------------------------------------------ messages

void OnlineMatchController::onDiceCall(int seat, const DiceMessage& message, bool local) {
  switch (message.call) {
    case DiceCall::ShowRoll:
      showFace(seat, message.number);
      // The other device shows the face silently.
      if (local) play(MatchSound::Dice);
      break;
    case DiceCall::AnnouncePlayerCount:
      m_playerCount = message.number;
      game::OnlineMatch::playerCount = message.number;
      // Set on whichever device receives the announcement, which ends the repeated sending in
      // evaluateRoll.
      m_announced = true;
      break;
    case DiceCall::Uncover: showCover(seat, false); break;
    case DiceCall::Cover: showCover(seat, true); break;
    case DiceCall::MarkerOn:
    case DiceCall::MarkerOff:
      // The number must match the seat the call is for, so a marker call naming another seat is
      // ignored.
      if (message.number == seat) showMarker(seat, message.call == DiceCall::MarkerOn);
      break;
  }
}

void OnlineMatchController::onTokenCall(int seat, int token, const TokenMessage& message, bool local) {
  switch (message.call) {
    case TokenCall::Name:
      if (engine::GameObject* t = tokenObject(seat, token))
        t->setName(message.name);  // checked: its seat's name
      break;
    case TokenCall::Highlight: setHighlight(seat, token, true); break;
    case TokenCall::Unhighlight: setHighlight(seat, token, false); break;
    case TokenCall::LeaveYard:
    case TokenCall::Walk: {
      // tokenTapped has already applied this device's own move; taking it again here would advance
      // the token twice.
      if (local || seat != m_otherSeat) return;
      TokenPlace& place = m_places[1][token];
      Walk replay{seat, token, {}, message.call == TokenCall::LeaveYard, false};
      if (message.call == TokenCall::LeaveYard) {
        const std::optional<TokenPlace> out = leaveYard(seat, place);
        // The exit is worked out from this device's own copy of the board and must agree with the
        // message. A mismatch returns before m_places is written.
        if (!out || out->square != message.number) return onRefused("a yard exit the board does not allow");
        place = *out;
        replay.squares = {out->square};
      } else {
        // The number is the roll, from which the path is rebuilt here.
        const std::optional<online::Walk> path = walkFrom(seat, place, message.number);
        if (!path) return onRefused("a walk the board does not allow");
        place = path->end;
        replay.squares = path->squares;
      }
      // the board state follows at once; the walk is shown in the order the moves came
      if (m_otherWalk)
        m_replays.push_back(std::move(replay));
      else
        startWalk(std::move(replay));
      break;
    }
    case TokenCall::Capture: capture(seat, token); break;
    case TokenCall::Finish: finish(message.name); break;
  }
}

void OnlineMatchController::onDiceStream(int, const std::string&) {
}  // this device places the other's dice itself

void OnlineMatchController::onTurnChanged(int seat) {
  // Only recorded, so the turn logic runs in update and not in the middle of whatever reported the
  // change.
  m_turnChanges.push_back(seat);
}  // taken at the next frame tick

// Nothing to store: the count is asked of the link where it is needed.
void OnlineMatchController::onPlayerCountChanged(int) {}

void OnlineMatchController::onRefused(const std::string& why) {
  std::fprintf(stderr, "online match: dropped %s\n", why.c_str());
}

// ------------------------------------------------------------------ showing

void OnlineMatchController::showFace(int seat, int face) {
  // Expects a face of 1 to 6, since face 6 reads the last picture at index 5.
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
  // tokenTapped reads this same value to tell whether a token may move, so changing it changes the
  // rules and not just the look.
  if (engine::GameObject* t = tokenObject(seat, token))
    if (auto* anim = t->getComponent<engine::Animator>()) anim->setInteger("k", on ? 1 : 0);
}

void OnlineMatchController::play(MatchSound s) const {
  // Calling an empty std::function throws, so a scene that sets no sound must be tested for.
  if (sound) sound(s);
}

void OnlineMatchController::say(const std::string& text) const {
  if (notice) notice(text);
}

engine::GameObject* OnlineMatchController::tokenObject(int seat, int index) const {
  // The one range check for token access; callers test for null, which also covers an unset
  // reference.
  if (seat < 1 || seat > 4 || index < 0 || index >= kTokensPerSeat) return nullptr;
  return seats[seat - 1].tokens[index].get();
}

engine::Vec3 OnlineMatchController::squarePosition(int square) const {
  return square >= 0 && square < static_cast<int>(squarePositions.size()) ? squarePositions[square]
                                                                          : engine::Vec3{};
}

const TokenPlace& OnlineMatchController::place(int seat, int index) const {
  // Static because a reference is returned and must outlive the call.
  static const TokenPlace none{};
  // seatIndex would count any foreign seat as the other player's, so unknown seats are turned away
  // first.
  if (seat != m_ownSeat && seat != m_otherSeat) return none;
  if (index < 0 || index >= kTokensPerSeat) return none;
  return m_places[seat == m_ownSeat ? 0 : 1][index];
}

void OnlineMatchController::exposeFields(engine::FieldSink& s) const {
  s.field("ownSeat", m_ownSeat);
  s.field("myTurn", engine::FieldValue(m_myTurn));
  s.field("mayRoll", engine::FieldValue(m_mayRoll));
  s.field("roll", m_roll);
  s.field("moveUnderWay", engine::FieldValue(m_moveUnderWay));
  s.field("decided", engine::FieldValue(m_decided));
  s.field("won", engine::FieldValue(m_won));
  s.field("captures", m_capturesSeen);
  s.field("finishers", static_cast<int>(m_finishers.names().size()));
  s.field("turn", m_link ? m_link->turnSeat() : 0);
  s.field("playerCount", m_link ? m_link->playerCount() : 0);
  std::vector<std::string> squares;
  for (int seat : {m_ownSeat, m_otherSeat})
    for (int i = 0; i < kTokensPerSeat; ++i) {
      const TokenPlace& p = place(seat, i);
      // Gives the colour, then the square or "yard", with a star added for a token at the centre.
      squares.push_back(std::string(colourOfSeat(seat)) + ":" +
                        (p.outOfYard ? std::to_string(p.square) : "yard") + (p.atCentre() ? "*" : ""));
    }
  s.field("tokens", engine::FieldValue(squares));
}

// ------------------------------------------------------------------ tap targets

void OnlineDiceTap::onMouseUpAsButton() {
  // Taps on any seat's dice are passed on; diceTapped decides whether they count.
  if (OnlineMatchController* m = match.get()) m->diceTapped(seat);
}

void OnlineTokenTap::onMouseUpAsButton() {
  if (OnlineMatchController* m = match.get()) m->tokenTapped(seat, index);
}

void OnlineTokenTap::exposeFields(engine::FieldSink& s) const {
  if (const OnlineMatchController* m = match.get()) {
    const TokenPlace& p = m->place(seat, index);
    s.field("square", p.square);
    s.field("outOfYard", engine::FieldValue(p.outOfYard));
    s.field("squaresToCentre", p.squaresToCentre);
  }
}

}  // namespace game::online
