/*
 * Ties the networked dice and tokens of both seats to the events of one match. Own pieces come
 * from createOwnPieces(), the other seat's through adopt(), which the constructor and
 * onObjectCreated() both use. Each piece then gets handlers that decode a call, check its sender
 * and contents, and pass it to MatchEvents or report it as refused. Turn and player count live in
 * room properties, not on the pieces. The handlers hold a raw pointer to the link, so they must be
 * silenced before it goes.
 */
#include "game/online/match/MatchLink.h"

#include <array>

#include "game/online/match/OnlineSeats.h"

namespace game::online {

namespace {
// These two lists drive both the registering and the silencing of handlers, so a method left out
// of them is neither heard nor silenced.
constexpr std::array<const char*, 6> kDiceMethods = {call::kShowRoll, call::kAnnouncePlayerCount,
                                                     call::kUncover,  call::kCover,
                                                     call::kMarkerOn, call::kMarkerOff};
constexpr std::array<const char*, 7> kTokenMethods = {call::kName,      call::kHighlight, call::kUnhighlight,
                                                      call::kLeaveYard, call::kWalk,      call::kCapture,
                                                      call::kFinish};
constexpr const char* kTokenResourceWord = "Token";

// Handlers stay on the pieces after the link is gone (the pieces may outlive it for a moment):
// they must then do nothing.
void silence(const ::ludo::net::NetObject& piece, bool dice) {
  if (!piece.valid()) return;
  const auto nothing = [](const ::ludo::net::RemoteCall&) {};
  if (dice) {
    for (const char* m : kDiceMethods) piece.onRemoteCall(m, nothing);
    // The stream callbacks are separate from the call handlers; the reader holds the link's
    // pointer too and has to be cleared with them.
    piece.setStreamReader(nullptr);
    piece.setStreamWriter(nullptr);
  } else {
    for (const char* m : kTokenMethods) piece.onRemoteCall(m, nothing);
  }
}
}  // namespace

std::string tokenResource(int seat, int index) {
  return std::string(colourOfSeat(seat)) + kTokenResourceWord + std::to_string(index + 1);
}

// Compares against the names tokenResource() builds for all 16 tokens, so the two functions cannot
// drift apart. The dice gets seat 0 because its resource names no seat.
std::optional<PieceKind> pieceOfResource(std::string_view resource) {
  if (resource == kDiceResource) return PieceKind{true, 0, -1};
  for (int seat = 1; seat <= 4; ++seat)
    for (int i = 0; i < kTokensPerSeat; ++i)
      if (resource == tokenResource(seat, i)) return PieceKind{false, seat, i};
  return std::nullopt;
}

MatchLink::MatchLink(::ludo::net::RoomsClient& rooms, int ownSeat, MatchEvents& events)
    : m_rooms(rooms), m_ownSeat(ownSeat), m_events(events) {
  m_rooms.addListener(this);
  // adopt() may call the events object from inside this constructor, so that object must be ready
  // for calls before the link is made.
  for (const NetObject& object : m_rooms.objects()) adopt(object);
}

MatchLink::~MatchLink() {
  m_rooms.removeListener(this);
  for (const SeatPieces* pieces : {&m_own, &m_other}) {
    silence(pieces->dice, true);
    for (const NetObject& t : pieces->tokens) silence(t, false);
  }
}

int MatchLink::otherSeat() const { return seatAfter(m_ownSeat); }

MatchLink::SeatPieces* MatchLink::piecesOf(int seat) {
  if (seat == m_ownSeat) return &m_own;
  // otherSeat() can be 0 when there is no other seat; the second test keeps seat 0 from matching
  // the other player's pieces.
  if (seat == otherSeat() && seat != 0) return &m_other;
  return nullptr;
}

const MatchLink::SeatPieces* MatchLink::piecesOf(int seat) const {
  // The shared lookup changes nothing, so casting const away is harmless, and the result is const
  // again for the caller.
  return const_cast<MatchLink*>(this)->piecesOf(seat);
}

bool MatchLink::createOwnPieces(const std::array<::ludo::net::Pose, 1 + kTokensPerSeat>& poses) {
  if (m_created || !m_rooms.inRoom() || !isOnlineSeat(m_ownSeat)) return false;
  // Stays set after destroyOwnPieces(), so one link makes its pieces once and a new match needs a
  // new link.
  m_created = true;
  m_own.dice = m_rooms.instantiate(kDiceResource, poses[0]);
  listenToDice(m_own.dice, m_ownSeat);
  const std::string ownName = tokenNameOfSeat(m_ownSeat);
  // The stream carries this seat's token name, by which the reader on the other device checks
  // whose dice it is. The name is captured by value, so the writer does not depend on the link.
  m_own.dice.setStreamWriter([ownName] { return encodeDiceStream(ownName); });
  for (int i = 0; i < kTokensPerSeat; ++i) {
    // poses[0] went to the dice, so tokens 0 to 3 take poses 1 to 4.
    m_own.tokens[i] = m_rooms.instantiate(tokenResource(m_ownSeat, i), poses[1 + i]);
    listenToToken(m_own.tokens[i], m_ownSeat, i);
  }
  return m_own.dice.valid();
}

void MatchLink::destroyOwnPieces() {
  // Handlers go quiet before the removal, so nothing that happens during it reaches the match. The
  // handles are reset afterwards, which makes a second call, or the destructor, pass over them.
  silence(m_own.dice, true);
  if (m_own.dice.valid()) m_rooms.destroy(m_own.dice);
  for (NetObject& t : m_own.tokens) {
    silence(t, false);
    if (t.valid()) m_rooms.destroy(t);
    t = NetObject();
  }
  m_own.dice = NetObject();
}

bool MatchLink::send(const DiceMessage& message) const {
  const OutgoingCall out = encode(message);
  return m_own.dice.rpc(out.method, out.target, out.args);
}

bool MatchLink::send(int seat, int token, const TokenMessage& message) const {
  // Looks in both seats, because a capture is called on the other player's token.
  const NetObject piece = this->token(seat, token);
  const OutgoingCall out = encode(message);
  return piece.rpc(out.method, out.target, out.args);
}

bool MatchLink::passTurn() {
  if (!m_rooms.inRoom()) return false;
  return m_rooms.setRoomProperties(turnPassedBy(m_ownSeat));
}

void MatchLink::countMeIn() {
  // m_counting covers a request still waiting for its answer, m_counted one that succeeded; either
  // one keeps this device from being counted twice.
  if (m_counted || m_counting) return;
  m_counting = true;
  tryCountMeIn();
}

void MatchLink::tryCountMeIn() {
  const ::ludo::net::Room* room = m_rooms.currentRoom();
  if (!room) {
    // Without a room the attempt ends, and clearing the flag lets a later countMeIn() start
    // afresh.
    m_counting = false;
    return;
  }
  const PlayerCountRaise raise = raisePlayerCount(room->property(property::kPlayerCount));
  // a refused swap means the other device counted itself first: read again and retry
  // the answer may come after this link is gone (the connection closing answers every request)
  const bool sent = m_rooms.setRoomProperties(raise.changed, raise.expected,
                                              [this, alive = std::weak_ptr<bool>(m_alive)](bool applied) {
                                                // The link holds the one lasting reference to
                                                // m_alive, so an expired pointer means that this is
                                                // gone and no member may be touched.
                                                if (alive.expired()) return;
                                                if (applied) {
                                                  m_counted = true;
                                                  m_counting = false;
                                                } else {
                                                  // m_counting stays set during the retry. If both
                                                  // devices read the same count, one swap goes through
                                                  // and the other device rereads and raises the new
                                                  // value.
                                                  tryCountMeIn();
                                                }
                                              });
  if (!sent) m_counting = false;
}

int MatchLink::turnSeat() const {
  const ::ludo::net::Room* room = m_rooms.currentRoom();
  // The online:: prefix is needed: inside the class the plain name finds this member, not the free
  // function that reads the property.
  return room ? online::turnSeat(room->property(property::kTurn)) : 0;
}

int MatchLink::playerCount() const {
  const ::ludo::net::Room* room = m_rooms.currentRoom();
  return room ? playerCountOf(room->property(property::kPlayerCount)) : 0;
}

ludo::net::NetObject MatchLink::dice(int seat) const {
  const SeatPieces* p = piecesOf(seat);
  return p ? p->dice : NetObject();
}

ludo::net::NetObject MatchLink::token(int seat, int index) const {
  const SeatPieces* p = piecesOf(seat);
  // An unknown seat or an index outside 0..3 gives an empty handle instead of reading past the
  // array.
  return p && index >= 0 && index < kTokensPerSeat ? p->tokens[index] : NetObject();
}

bool MatchLink::hasAllPieces(int seat) const {
  const SeatPieces* p = piecesOf(seat);
  if (!p || !p->dice.valid()) return false;
  for (const NetObject& t : p->tokens)
    if (!t.valid()) return false;
  return true;
}

void MatchLink::adopt(const NetObject& object) {
  // This device's own pieces are passed over without a report, since createOwnPieces() already
  // keeps and listens to them.
  if (!object.valid() || object.isMine()) return;
  const std::optional<PieceKind> kind = pieceOfResource(object.resource());
  const int seat = otherSeat();
  if (!kind || seat == 0) return m_events.onRefused("not a piece of the match: " + object.resource());
  // the other device owns the other seat's pieces only; whoever made the first of them is that device
  const auto ownerOfOther = [&]() -> ::ludo::net::ActorNumber {
    if (m_other.dice.valid()) return m_other.dice.owner();
    for (const NetObject& t : m_other.tokens)
      if (t.valid()) return t.owner();
    return 0;
  }();
  // 0 means no piece of the other seat is held yet, so the first one accepted fixes the owner. If
  // it came from actor 2, a later piece from actor 3 is refused.
  if (ownerOfOther != 0 && ownerOfOther != object.owner())
    return m_events.onRefused("a third device's piece: " + object.resource());
  if (kind->dice) {
    if (m_other.dice.valid()) return m_events.onRefused("a second dice of the other seat");
    m_other.dice = object;
    // The handle is stored first, so dice(seat) already answers during the events. Listening may
    // replay a stored stream, so onDiceStream can come before onPieceArrived for the same dice.
    listenToDice(object, seat);
    m_events.onPieceArrived(seat, -1);
    return;
  }
  if (kind->seat != seat)
    return m_events.onRefused("a token of a seat not the other's: " + object.resource());
  if (m_other.tokens[kind->token].valid()) return m_events.onRefused("a second " + object.resource());
  m_other.tokens[kind->token] = object;
  listenToToken(object, seat, kind->token);
  m_events.onPieceArrived(seat, kind->token);
}

bool MatchLink::senderOwns(const NetObject& object, const ::ludo::net::RemoteCall& call) const {
  // A local call runs on the device that made it, so the sender owns the piece if this device
  // does; otherwise the actor numbers are compared.
  return call.local ? object.isMine() : call.sender == object.owner();
}

void MatchLink::listenToDice(const NetObject& dice, int seat) {
  if (!dice.valid()) return;
  for (const char* method : kDiceMethods) {
    dice.onRemoteCall(method, [this, dice, seat](const ::ludo::net::RemoteCall& call) {
      const std::optional<DiceMessage> message = decodeDiceCall(call.method, call.args);
      if (!message) return m_events.onRefused("a malformed " + call.method);
      if (!senderMayCall(message->call, senderOwns(dice, call)))
        return m_events.onRefused(call.method + " on a dice the sender does not own");
      m_events.onDiceCall(seat, *message, call.local);
    });
  }
  // Only the other device's dice is read; our own has a writer instead.
  if (!dice.isMine()) {
    dice.setStreamReader([this, seat](const ValueList& values, ::ludo::net::ActorNumber) {
      const std::optional<std::string> name = decodeDiceStream(values);
      if (!name || seatOfTokenName(*name) != seat) return m_events.onRefused("a dice stream of another seat");
      m_events.onDiceStream(seat, *name);
    });
    // Values that came in before the reader was set would otherwise be missed, so the last ones
    // are checked and reported now.
    if (const auto last = dice.lastStreamValues()) {
      if (const std::optional<std::string> name = decodeDiceStream(*last);
          name && seatOfTokenName(*name) == seat)
        m_events.onDiceStream(seat, *name);
    }
  }
}

void MatchLink::listenToToken(const NetObject& token, int seat, int index) {
  if (!token.valid()) return;
  for (const char* method : kTokenMethods) {
    token.onRemoteCall(method, [this, token, seat, index](const ::ludo::net::RemoteCall& call) {
      const std::optional<TokenMessage> message = decodeTokenCall(call.method, call.args);
      if (!message) return m_events.onRefused("a malformed " + call.method);
      if (!senderMayCall(message->call, senderOwns(token, call)))
        return m_events.onRefused(call.method + " from a device that may not make it");
      // a capture is the turn holder's: never of its own seat's token
      if (message->call == TokenCall::Capture && turnSeat() == seat)
        return m_events.onRefused("a capture out of turn");
      // These two calls carry a token name, which must belong to the seat of the piece they
      // arrived on.
      if ((message->call == TokenCall::Name || message->call == TokenCall::Finish) &&
          seatOfTokenName(message->name) != seat)
        return m_events.onRefused(call.method + " with another seat's name");
      m_events.onTokenCall(seat, index, *message, call.local);
    });
  }
}

void MatchLink::onObjectCreated(NetObject object) { adopt(object); }

void MatchLink::onObjectDestroyed(NetObject object) {
  // An emptied slot lets adopt() take a replacement, and once all five are empty the owner is open
  // again. Own handles are reset in destroyOwnPieces().
  if (object == m_other.dice) m_other.dice = NetObject();
  for (NetObject& t : m_other.tokens)
    if (object == t) t = NetObject();
}

void MatchLink::onRoomPropertiesChanged(const PropertyMap& changed) {
  // The map holds what changed, so a missing key means no news, not a value of 0, and raises no
  // event.
  if (auto it = changed.find(property::kTurn); it != changed.end())
    m_events.onTurnChanged(online::turnSeat(&it->second));
  if (auto it = changed.find(property::kPlayerCount); it != changed.end())
    m_events.onPlayerCountChanged(playerCountOf(&it->second));
}

}  // namespace game::online
