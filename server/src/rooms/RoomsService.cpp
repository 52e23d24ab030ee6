/*
 * Answers the clients of the rooms service: greets them, lists lobbies, lets them into rooms,
 * relays what members do and runs refereed and quick matches. A request whose room or lobby
 * belongs to another thread carries its whole connection there and is dispatched again on arrival.
 * Entering goes from enterRoom either to joinHeld or through prepareRoom and createRoom, and ends
 * in seat; leaveRoom undoes what seat set up. Room data is changed through m_store first and told
 * to the members afterwards, from m_members, which maps actors to the connections on this thread.
 * Answers from the directory, the user store and other threads come later, so connections are
 * looked up again by session id or handed back to the callback.
 */
#include "rooms/RoomsService.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "common/Names.hpp"
#include "ludo/wire/Codec.hpp"
#include "rooms/ShardRoomStore.hpp"

namespace ludo::server {

using namespace wire::rooms;
using wire::ErrorCode;
using wire::Op;

namespace {

constexpr std::uint8_t opByte(Op op) { return static_cast<std::uint8_t>(op); }

// cluster: without the directory no node can tell where a room is or whether a name is free.
Refusal directoryDown() {
  return Refusal{ErrorCode::ServerBusy, "the room directory is unreachable; try again later"};
}

// The other causes, a close by the server included, count as Disconnected. The reason Left does
// not come from here: the LeaveRoom handler passes it when a member asks to go.
wire::LeaveReason leaveReasonFor(CloseCause cause) {
  // A member that stopped reading stopped answering as much as one gone silent.
  return cause == CloseCause::TimedOut || cause == CloseCause::TooSlow ? wire::LeaveReason::TimedOut
                                                                       : wire::LeaveReason::Disconnected;
}

const char* describe(CloseCause cause) {
  switch (cause) {
    case CloseCause::ClientClosed: return "closed by the client";
    case CloseCause::ConnectionLost: return "connection lost";
    case CloseCause::TimedOut: return "stopped answering";
    case CloseCause::TooSlow: return "stopped reading";
    case CloseCause::ClosedByServer: return "closed by the server";
  }
  // Reached when the value is none of the enumerators. The switch has no default label, so a
  // compiler can still warn when a new cause is added without a text.
  return "closed";
}

}  // namespace

// With a single shard m_shards stays null, which turns off moving connections and mirroring
// listings, while m_shardsCounted still points at the shared counters. Members are initialised in
// the order the class declares them, not the order written here, so m_lobbies and m_mirror must be
// declared after m_store, m_mirror also after m_shards, and m_failedJoins after m_ownFailedJoins.
RoomsService::RoomsService(asio::io_context& io, const ServerSettings& settings,
                           std::unique_ptr<RoomStore> store, UserAccess users, RoomShards* shards,
                           std::size_t index)
    : ServiceBase(io, settings, "rooms"),
      m_io(io),
      m_store(std::move(store)),
      m_users(users),
      m_lobbies(io, *m_store, settings.rooms,
                [this](SessionId id, const SharedBytes& bytes) {
                  // The lobbies know members by session id alone. An update for a session that has
                  // closed or moved to another thread finds nothing here and is dropped.
                  auto it = m_connections.find(id);
                  if (it != m_connections.end()) it->second.peer.send(bytes);
                }),
      m_random(std::random_device{}()),
      m_shards(shards && shards->count() > 1 ? shards : nullptr),
      m_index(index),
      m_mirror(m_shards ? dynamic_cast<ShardRoomStore*>(m_store.get()) : nullptr),
      m_shardsCounted(shards),
      m_ownFailedJoins(shards ? nullptr : std::make_unique<FailedJoins>(settings.rooms.failedJoinsPerMinute)),
      m_failedJoins(shards ? &shards->failedJoins : m_ownFailedJoins.get()),
      m_realmPairing(shards ? shards->quickMatches : nullptr) {
  if (shards) shareConnectionCount(shards->connections);
  // cluster: rooms of other nodes show in this node's lobby lists
  m_store->watchListings(
      [this](const RoomKey& room, const std::string& lobby) { m_lobbies.roomChanged(room, lobby); });
}

// Runs for connections that replaced has already emptied too: leaveQuickMatch and leaveRoom return
// at once when there is no queue or room left. The user id is released only for a welcomed
// connection, since welcomeUser is where it is taken.
void RoomsService::closing(Connection& c, CloseCause cause) {
  if (c.welcomed) {
    spdlog::info("rooms: {} ({}) left: {}", c.userId, c.peer.session().remote(), describe(cause));
    m_users.connected.release(c.userId, c.peer.id());
  }
  leaveQuickMatch(c);
  leaveRoom(c, leaveReasonFor(cause));
  m_lobbies.leave(c.peer.id());
}

void RoomsService::shutdown(std::function<void()> done) {
  m_lobbies.stop();
  // The matches under way end here without a result: nobody has lost them.
  for (const auto& [room, referee] : m_referees)
    if (!referee->over()) cancelMatch(room, *referee);
  ServiceBase::shutdown(std::move(done));
}

// Connections outside a room are closed now. Those in a room may play on and are closed when they
// leave it, and those waiting on the directory are judged by settle once the answer is in. The
// pointers are gathered first because closing a session could change m_connections during the
// loop.
void RoomsService::drain() {
  m_draining = true;
  std::vector<Connection*> roomless;
  for (auto& [id, c] : m_connections)
    if (!c.room && !c.awaitingDirectory) roomless.push_back(&c);
  for (Connection* c : roomless) closedForDrain(*c);
}

// True means the session is being closed and the caller should do nothing more with the
// connection. Without a drain, or while the connection is in a room, it does nothing and returns
// false.
bool RoomsService::closedForDrain(Connection& c) {
  if (!m_draining || c.room) return false;
  c.peer.session().close(websocket::close_code::going_away, "server shutting down");
  return true;
}

// In a service of several threads this is called on each of them, because the one taking over does
// not know where the old connection lives. Threads that do not hold the session return at the
// look-up.
void RoomsService::replaced(SessionId session) {
  auto it = m_connections.find(session);
  if (it == m_connections.end()) return;
  Connection& c = it->second;
  spdlog::info("rooms: {} ({}) connected again elsewhere: the old connection is closed", c.userId,
               c.peer.session().remote());
  // Out of its room (and any quick match's queue) now, not when its socket is gone: its seat is
  // the new connection's to take.
  leaveQuickMatch(c);
  // The session is closed last, after the room, queue and lobby have let go. The later call of
  // closing for the same connection then finds no room to leave, so the members are told of the
  // departure once.
  leaveRoom(c, wire::LeaveReason::Disconnected);
  m_lobbies.leave(c.peer.id());
  c.peer.session().close(websocket::close_code::policy_error, "replaced by a new connection of this user");
}

// ---- helpers -------------------------------------------------------------------

void RoomsService::sendTo(Connection& c, const ServerMessage& message) {
  c.peer.send(framedWith([&](wire::Bytes& out) { encodeTo(out, message); }));
}

// A room without members on this thread is passed over in silence. leaveRoom counts on that: it
// broadcasts a departure even when the leaver was the last one and the entry in m_members is
// already erased.
void RoomsService::broadcast(const RoomKey& room, const ServerMessage& message, ActorNumber except) {
  auto members = m_members.find(room);
  if (members != m_members.end()) broadcast(members->second, message, except);
}

void RoomsService::broadcast(const RoomMembers& members, const ServerMessage& message, ActorNumber except) {
  relay(members, except, [&](wire::Bytes& out) { encodeTo(out, message); });
}

// Returns true when there was a problem and the error has been sent, so a caller writes "if
// (refused(...)) return;". The helpers badName, notInRoom, triesExhausted, refereed and
// matchRefused follow the same convention.
bool RoomsService::refused(Connection& c, wire::RequestId reqId, Op op,
                           const std::optional<Refusal>& problem) {
  if (!problem) return false;
  c.peer.sendError(reqId, opByte(op), problem->code, problem->message);
  return true;
}

bool RoomsService::badName(Connection& c, wire::RequestId reqId, Op op,
                           const std::optional<std::string>& problem) {
  if (!problem) return false;
  c.peer.sendError(reqId, opByte(op), ErrorCode::InvalidName, *problem);
  return true;
}

bool RoomsService::notInRoom(Connection& c, wire::RequestId reqId, Op op) {
  if (c.room) return false;
  c.peer.sendError(reqId, opByte(op), ErrorCode::NotInRoom, "not in a room");
  return true;
}

// Asks whether the address has tries left without spending one; triedName spends them once the
// outcome is known. With shards the counter is shared by the threads, so moving to another thread
// does not bring new tries. The limiter fills `wait` with the seconds named in the error.
bool RoomsService::triesExhausted(Connection& c, wire::RequestId reqId, Op op) {
  int wait = 0;
  if (m_failedJoins->allowed(FailedJoins::addressOf(c.peer.session().remote()), FailedJoins::Clock::now(),
                             wait))
    return false;
  c.peer.sendError(reqId, opByte(op), ErrorCode::RateLimited,
                   fmt::format("too many failed room joins from your address; try again in {} s", wait));
  return true;
}

// The mask keeps the low 48 bits, which are exactly 12 hexadecimal digits, and the format pads
// with zeros. With the prefix "room" a masked value of 0x2a gives "room-00000000002a". Uniqueness
// is not checked here; enterRoom draws again when a name is in use.
std::string RoomsService::madeUpName(const char* prefix) {
  return fmt::format("{}-{:012x}", prefix, m_random() & 0xffffffffffffULL);
}

// A connection on its way between threads has been taken out of m_lobbies, so the lobby it carries
// is looked at first. prepareRoom relies on this to list a new room in the lobby its maker came
// from, even after a move.
std::optional<LobbyKey> RoomsService::lobbyOf(const Connection& c) const {
  if (c.lobbyInTransit) return c.lobbyInTransit;
  return m_lobbies.lobbyOf(c.peer.id());
}

// ---- shards -----------------------------------------------------------------------

template <class Key>
bool RoomsService::movedToOwner(Connection& c, const Key& key, const ClientMessage& request) {
  // True means the connection has been handed to another thread or lost on the way. Either way `c`
  // has been emptied by forget, so the caller must return without touching it. The request is
  // dispatched again from the start over there, and finds itself at its owner.
  if (!m_shards) return false;
  const std::size_t owner = m_shards->shardOf(key);
  if (owner == m_index) return false;
  moveTo(owner, c, request);
  return true;
}

// Takes the connection out of this thread's queue, lobby and connection table, then sends it with
// its session to the other thread. The session handle and the lobby are read first, since forget
// leaves nothing to read them from. `request` is empty when the connection only returns to its
// lobby.
void RoomsService::moveTo(std::size_t shard, Connection& c, std::optional<ClientMessage> request) {
  // a queue's pairs are told to the thread a connection waits on: one that moves waits no more
  leaveQuickMatch(c);
  std::shared_ptr<WsSession> session = c.peer.sessionHandle();
  const std::optional<LobbyKey> lobby = lobbyOf(c);
  m_lobbies.leave(c.peer.id());
  // The connection travels with the session; the request is handled on arrival.
  auto traveller = std::make_shared<Connection>(forget(c));
  // Held through a shared pointer so that the callbacks carrying it can be copied while the
  // connection itself is moved just once, into arrive.
  traveller->lobbyInTransit = lobby;
  const RoomShards::Shard target = m_shards->shard(shard);
  // Two ways to fail end in lostOnTheWay: handOff refuses at once, or it calls back without a
  // session. On success the callback may not run on the target's thread, so arrive is posted to
  // the target's io_context and touches that service's tables from there alone.
  const bool moving = session->handOff(
      *target.io, *target.service,
      [this, target, traveller, request = std::move(request)](std::shared_ptr<WsSession> next) {
        if (!next) return lostOnTheWay();
        asio::post(*target.io, [target, traveller, request, next] {
          target.service->arrive(next, std::move(*traveller), request);
        });
      });
  if (!moving) lostOnTheWay();
}

void RoomsService::arrive(const std::shared_ptr<WsSession>& session, Connection connection,
                          const std::optional<ClientMessage>& request) {
  // Order matters: the connection is adopted before its request is dispatched, because the
  // handlers need it in this thread's table. Afterwards it may be gone, so the session's context
  // is tested before `c` is used again. Reading resumes only if the connection was neither closed
  // for a drain nor sent on to its lobby's thread.
  Connection& c = adopt(session, std::move(connection));
  if (request) dispatch(c, *request);
  if (!session->context) return;  // closed while being handled
  // cluster: a request waiting on the directory settles this when answered
  if (!c.awaitingDirectory && (closedForDrain(c) || backToLobby(c))) return;
  session->resume();
}

// The counterpart of awaitDirectory, to be called once a directory answer has been dealt with.
// When the connection was closed or moved away there is nothing to resume here; after a move,
// arrive does it on the other thread.
void RoomsService::settle(Connection& c) {
  if (closedForDrain(c) || backToLobby(c)) return;
  c.peer.session().resumeReading();
}

bool RoomsService::backToLobby(Connection& c) {
  // Turned away by the room it came for: back to the lobby it was in, whose
  // whole list it is sent again, since changes may have passed it by.
  auto lobby = std::exchange(c.lobbyInTransit, std::nullopt);
  // The exchange has already cleared the carried lobby, so it is used at most once. Nothing is to
  // be done if none was carried, if the request ended in a room, or if the connection has joined a
  // lobby here.
  if (!lobby || c.room || m_lobbies.lobbyOf(c.peer.id())) return false;
  const std::size_t keeper = m_shards->shardOf(*lobby);
  if (keeper != m_index) {
    // Put back because moveTo asks lobbyOf for the lobby to carry, and m_lobbies does not know
    // this connection. Without it the connection would arrive in no lobby. The true returned below
    // tells the caller that `c` has gone; a rejoin on this thread returns false.
    c.lobbyInTransit = lobby;
    moveTo(keeper, c, std::nullopt);
    return true;
  }
  m_lobbies.join(c.peer.id(), *lobby);
  return false;
}

// Runs on the thread that keeps the lobby. The entry is stored before the lobby is told of the
// change, because m_lobbies reads from the same store and would otherwise show the old state.
void RoomsService::mirrorListing(const RoomKey& room, const std::string& lobby,
                                 const std::optional<RoomListEntry>& entry) {
  m_mirror->mirror(room, lobby, entry);
  m_lobbies.roomChanged(room, lobby);
}

// To be called after the store has changed, since the entry is read back from it. If this thread
// keeps the lobby, or there is no mirror, the lobby is told directly; otherwise the news goes to
// the keeper's thread.
void RoomsService::listingChanged(const RoomKey& room, const std::string& lobby) {
  const LobbyKey lobbyKey{room.realm, lobby};
  // cluster: the store publishes its rooms, and the keeper reads them back with every node's
  if (!m_mirror || m_shards->shardOf(lobbyKey) == m_index) return m_lobbies.roomChanged(room, lobby);
  const RoomShards::Shard keeper = m_shards->shard(m_shards->shardOf(lobbyKey));
  // The entry is read here, on the thread that holds the room, and travels by value, so the keeper
  // does not reach into this thread's store. For a room that has just closed it is nothing or a
  // removed entry, which takes the room off the list.
  asio::post(*keeper.io, [keeper, room, lobby, entry = m_store->listingIn(lobbyKey, room.name)] {
    keeper.service->mirrorListing(room, lobby, entry);
  });
}

// ---- hello and lobbies -----------------------------------------------------------

void RoomsService::handle(Connection& c, const Hello& m) {
  // A Hello goes one of two ways: with a user id its credential is checked, without one a new
  // identity is issued. Both may answer later and both end in welcomeUser. The names are checked
  // before either, so a bad one costs no look-up and no new identity.
  const std::size_t maxName = m_settings.connection.maxNameBytes;
  if (c.welcomed) {
    c.peer.sendError(m.reqId, opByte(Op::Hello), ErrorCode::AlreadyWelcomed,
                     "already welcomed as " + c.userId);
    return;
  }
  if (auto refusal = checkApplication(m.appId, m.appVersion)) {
    c.peer.sendError(m.reqId, opByte(Op::Hello), refusal->first, refusal->second);
    return;
  }
  if (badName(c, m.reqId, Op::Hello, checkName("application version", m.appVersion, maxName, true))) return;
  if (badName(c, m.reqId, Op::Hello, checkName("user id", m.userId, maxName, true))) return;
  if (badName(c, m.reqId, Op::Hello, checkName("nick name", m.nickName, maxName, true))) return;

  if (!m.userId.empty()) {
    checkCredential(
        c, m_io, m_users.store, m.userId, m.token,
        [this, m](Connection& asker, const std::optional<std::pair<ErrorCode, std::string>>& refusal) {
          if (refusal)
            return asker.peer.sendError(m.reqId, opByte(Op::Hello), refusal->first, refusal->second);
          welcomeUser(asker, m, m.userId, {});
        });
    return;
  }
  // A device's first connection: an identity of its own, kept before it is handed out.
  const std::string address = FailedJoins::addressOf(c.peer.session().remote());
  // Without a limiter in m_users.issuing new identities are not limited per address.
  if (m_users.issuing && !m_users.issuing->allow(address)) {
    c.peer.sendError(m.reqId, opByte(Op::Hello), ErrorCode::LimitExceeded,
                     "too many new user ids from this address; try again later");
    return;
  }
  std::optional<IssuedIdentity> issued = issueIdentity();
  // An empty digest stands for both failures, no identity issued or no digest made from its token,
  // so one test covers them and `issued` is known to be set below it. The store is given the
  // digest; the token itself goes to the client in the Welcome.
  const std::string digest = issued ? tokenDigest(issued->token) : std::string();
  if (digest.empty()) {
    c.peer.sendError(m.reqId, opByte(Op::Hello), ErrorCode::ServerBusy,
                     "no user id can be issued now; try again later");
    return;
  }
  // The client hears of its new identity only after the store reports it kept. An identity handed
  // out earlier could be one that the next Hello, sent with that id and token, would not find.
  awaitAnswer<bool>(
      c, [&](auto answered) { m_users.store.issue(m_io, issued->userId, digest, std::move(answered)); },
      [this, m, issued = *issued](Connection& asker, bool kept) {
        if (!kept)
          return asker.peer.sendError(m.reqId, opByte(Op::Hello), ErrorCode::ServerBusy,
                                      "the user directory is unreachable; try again later");
        welcomeUser(asker, m, issued.userId, issued.token);
      });
}

// Two Hellos can both be waiting for an answer, because the test in the handler ran before either
// was welcomed; the first answer wins and the later one is ignored. `issuedToken` is empty for a
// user who came with an id, and the Welcome passes it on as it is.
void RoomsService::welcomeUser(Connection& c, const Hello& m, const std::string& userId,
                               const std::string& issuedToken) {
  // Refused meanwhile by a Hello that came first? A connection says Hello once.
  if (c.welcomed) return;
  welcome(c, m.appId, m.appVersion, userId);
  c.nickName = m.nickName;
  // One connection per user id: the same credential again takes over from the one before.
  if (std::optional<SessionId> previous = m_users.connected.take(c.userId, c.peer.id())) {
    // With one thread the old connection must be here. With several it may be on any of them, or
    // on its way between two, so all are told.
    if (!m_shards) {
      replaced(*previous);
    } else {
      // Posted to every thread before the Welcome goes: whatever the new connection asks next
      // reaches the old one's thread after it has let go of its room.
      for (std::size_t i = 0; i < m_shards->count(); ++i) {
        const RoomShards::Shard shard = m_shards->shard(i);
        if (i == m_index)
          replaced(*previous);
        else
          asio::post(*shard.io, [shard, id = *previous] { shard.service->replaced(id); });
      }
    }
  }
  spdlog::info("rooms: {} ({}) connected{}, version \"{}\"", c.userId, c.peer.session().remote(),
               issuedToken.empty() ? "" : " as a new user", m.appVersion);
  sendTo(c, wire::Welcome{m.reqId, c.userId, issuedToken});
}

void RoomsService::handle(Connection& c, const JoinLobby& m) {
  if (badName(c, m.reqId, Op::JoinLobby,
              checkName("lobby name", m.lobby, m_settings.connection.maxNameBytes, true)))
    return;
  // A lobby type is refused before the connection is moved, so a bad request costs no trip to
  // another thread.
  if (m.lobbyType != wire::LobbyType::Default) {
    c.peer.sendError(m.reqId, opByte(Op::JoinLobby), ErrorCode::UnsupportedLobbyType,
                     "only the default lobby type exists");
    return;
  }
  if (c.room) {
    c.peer.sendError(m.reqId, opByte(Op::JoinLobby), ErrorCode::AlreadyInRoom,
                     "leave the room before joining a lobby");
    return;
  }
  if (movedToOwner(c, LobbyKey{c.realm, m.lobby}, m)) return;
  leaveQuickMatch(c);
  // Forgets the lobby carried along by a move. Otherwise backToLobby would still find the former
  // lobby to deal with after this request. The reply goes out before the join, so the client knows
  // which lobby it is in when the room list follows.
  c.lobbyInTransit.reset();
  sendTo(c, JoinedLobby{m.reqId, m.lobby, m.lobbyType});
  m_lobbies.join(c.peer.id(), LobbyKey{c.realm, m.lobby});
}

void RoomsService::handle(Connection& c, const LeaveLobby& m) {
  // Leaving is answered the same way whether or not the connection was in a lobby.
  m_lobbies.leave(c.peer.id());
  sendTo(c, LeftLobby{m.reqId});
}

// ---- entering and leaving rooms ---------------------------------------------------

void RoomsService::handle(Connection& c, const CreateRoom& m) {
  // A named room tells whether the name is taken, so it spends a try like a join by name.
  if (!c.room && !m.name.empty() && triesExhausted(c, m.reqId, Op::CreateRoom)) return;
  // A room without a name is made up here, under a name this shard holds.
  if (!c.room && !m.name.empty() && movedToOwner(c, RoomKey{c.realm, m.name}, m)) return;
  enterRoom(c, {m.reqId, Op::CreateRoom, EntryMode::Create, m.name, m.options, m.expectedUsers});
}

void RoomsService::handle(Connection& c, const JoinRoom& m) {
  // Both checks are skipped for a connection already in a room. enterRoom then answers
  // AlreadyInRoom, and the connection is not moved off the thread whose m_members points at it.
  if (!c.room && triesExhausted(c, m.reqId, Op::JoinRoom)) return;
  if (!c.room && movedToOwner(c, RoomKey{c.realm, m.name}, m)) return;
  enterRoom(c, {m.reqId, Op::JoinRoom, EntryMode::Join, m.name, RoomOptions{}, m.expectedUsers});
}

void RoomsService::handle(Connection& c, const JoinOrCreateRoom& m) {
  // It enters a room as JoinRoom would, so an address out of tries makes none either.
  if (!c.room && triesExhausted(c, m.reqId, Op::JoinOrCreateRoom)) return;
  if (!c.room && movedToOwner(c, RoomKey{c.realm, m.name}, m)) return;
  enterRoom(c, {m.reqId, Op::JoinOrCreateRoom, EntryMode::JoinOrCreate, m.name, m.options, m.expectedUsers});
}

// The common path of the three ways to enter. After the checks on names and sizes, Join and
// JoinOrCreate first try a room held here; Create and JoinOrCreate then prepare a new one. Without
// a directory the result is settled at once; with one, the rest happens in located or claimed when
// it answers.
void RoomsService::enterRoom(Connection& c, Entry entry) {
  const std::size_t maxName = m_settings.connection.maxNameBytes;
  const Op op = entry.op;
  if (c.room) {
    c.peer.sendError(entry.reqId, opByte(op), ErrorCode::AlreadyInRoom, "already in room " + c.room->name);
    return;
  }
  if (entry.mode == EntryMode::Create && entry.name.empty()) {
    entry.madeUp = true;
    // Draws names until one hashes to this thread and is not in use here, so the connection need
    // not move. With four shards and evenly spread names that takes about four draws.
    do entry.name = madeUpName("room");
    while (!owns(RoomKey{c.realm, entry.name}) || m_store->listing(RoomKey{c.realm, entry.name}));
  } else if (badName(c, entry.reqId, op, checkName("room name", entry.name, maxName))) {
    return;
  }
  // The entering player needs a place too, hence >= and not >. With a cap of 4 players, 3 expected
  // users pass and 4 are refused.
  if (entry.expectedUsers.size() >= m_settings.rooms.maxPlayersPerRoom) {
    c.peer.sendError(entry.reqId, opByte(op), ErrorCode::LimitExceeded,
                     "more expected users than a room holds");
    return;
  }
  for (const std::string& user : entry.expectedUsers)
    if (badName(c, entry.reqId, op, checkName("expected user id", user, maxName))) return;

  // Create leaves out this step, since it must not enter a room that exists; insert tells it that
  // the name is taken. A true result means the request has been answered, with a seat or a
  // refusal.
  if (entry.mode != EntryMode::Create && joinHeld(c, entry)) return;
  std::optional<NewRoom> made;
  std::optional<Refusal> problem;
  if (entry.mode != EntryMode::Join) problem = prepareRoom(c, entry, made);

  if (!m_store->hasDirectory()) {
    // This thread holds every room its names hash to: a room not here is nowhere.
    if (entry.mode == EntryMode::Join) problem = Refusal{ErrorCode::NoSuchRoom, "no such room"};
    // `made` is filled here whenever the request was not refused: Join has just been given a
    // problem, and prepareRoom returns none only after it has set the room.
    if (!entryRefused(c, entry, problem)) createRoom(c, entry, std::move(*made));
    return;
  }
  // cluster: the directory says whether the name is free here or held elsewhere
  const RoomKey key{c.realm, entry.name};
  // Create has no use for a room elsewhere, so its problem is answered without asking the
  // directory. JoinOrCreate goes on with its problem, which located uses if no room is found.
  if (entry.mode == EntryMode::Create && entryRefused(c, entry, problem)) return;
  awaitDirectory(c);
  // The callbacks keep the session id and not a reference, because the connection may close before
  // the answer comes.
  const SessionId id = c.peer.id();
  if (entry.mode == EntryMode::Join || problem) {
    // A room held elsewhere is entered there even when none could be made here.
    m_store->locate(key, [this, id, entry = std::move(entry), problem](const RoomLocation& where) {
      located(id, entry, problem, where);
    });
    return;
  }
  // Counts the claims this thread has under way for a name. If two requests claim the same name
  // the count is 2; when the first is answered it drops to 1, and unclaim leaves the name alone
  // until the second is answered as well.
  ++m_claiming[key];
  m_store->claim(
      key, [this, id, key, entry = std::move(entry), made = std::move(made)](const NameClaim& claim) mutable {
        claimed(id, key, entry, std::move(made), claim);
      });
}

// Returns false only when this thread's store has no such room; a refusal counts as handled and
// returns true. The snapshot and the objects are copied in the same step that admits the player,
// so they show the room as it was on entering.
bool RoomsService::joinHeld(Connection& c, const Entry& entry) {
  const RoomKey key{c.realm, entry.name};
  ActorNumber actor = 0;
  RoomSnapshot snapshot;
  std::vector<StoredObject> cached;
  std::optional<Refusal> problem;
  // Must come before the update below: it brings the room's turn property up to date with an
  // update of its own, and the snapshot is taken from that state.
  const bool seatHeld = prepareReturn(key, c.userId);
  const bool exists = m_store->update(key, [&](RoomState& room) {
    problem = room.admit(c.userId, c.nickName, entry.expectedUsers, actor, seatHeld);
    if (problem) return;
    snapshot = room.snapshot(actor);
    for (const StoredObject* object : room.objectsInOrder()) cached.push_back(*object);
  });
  if (!exists) return false;
  if (!entryRefused(c, entry, problem)) seat(c, entry.reqId, key, actor, false, seatHeld, snapshot, cached);
  return true;
}

bool RoomsService::entryRefused(Connection& c, const Entry& entry, const std::optional<Refusal>& problem) {
  // A try by name that finds no room to enter is counted: a refused join and a name found taken
  // (createRoom counts a room made under a name asked for).
  if (problem && (problem->code == ErrorCode::NoSuchRoom || problem->code == ErrorCode::RoomClosed ||
                  problem->code == ErrorCode::RoomFull || problem->code == ErrorCode::RoomExists))
    triedName(c);
  return refused(c, entry.reqId, entry.op, problem);
}

void RoomsService::triedName(Connection& c) {
  m_failedJoins->failed(FailedJoins::addressOf(c.peer.session().remote()), FailedJoins::Clock::now());
}

// Builds the room outside the store, with its maker admitted, so a refusal leaves nothing to clean
// up and no one else can see the room yet. `made` is set just before the successful return and
// stays empty on a refusal.
std::optional<Refusal> RoomsService::prepareRoom(Connection& c, const Entry& entry,
                                                 std::optional<NewRoom>& made) {
  const RoomsLimits& limits = m_settings.rooms;
  if (entry.options.maxPlayers > limits.maxPlayersPerRoom)
    return Refusal{ErrorCode::LimitExceeded,
                   fmt::format("a room holds at most {} players", limits.maxPlayersPerRoom)};
  if (m_draining) return Refusal{ErrorCode::ServerBusy, "the server is shutting down; try again later"};
  // With shards the limit applies to the rooms of the threads together, otherwise to this store
  // alone. Relaxed order is enough, since the counter guards no other data.
  if ((m_shardsCounted ? m_shardsCounted->rooms.load(std::memory_order_relaxed) : m_store->roomCount()) >=
      limits.maxRooms)
    return Refusal{ErrorCode::ServerBusy, "too many rooms open; try again later"};
  if (atCapacity()) return Refusal{ErrorCode::ServerBusy, "the server is at capacity; try again later"};
  for (const auto& [propertyKey, value] : entry.options.properties)
    if (auto problem = checkName("property key", propertyKey, m_settings.connection.maxNameBytes))
      return Refusal{ErrorCode::InvalidName, *problem};
  std::string lobby;
  // A maker who is in no lobby leaves the name empty, and the room is listed under that empty
  // lobby name.
  if (auto current = lobbyOf(c)) lobby = current->name;
  NewRoom room{RoomState(entry.name, lobby, entry.options, limits.maxPlayersPerRoom), 0};
  if (auto problem = room.room.checkInitialProperties(limits)) return problem;
  if (auto problem = room.room.admit(c.userId, c.nickName, entry.expectedUsers, room.actor)) return problem;
  made = std::move(room);
  return std::nullopt;
}

void RoomsService::createRoom(Connection& c, const Entry& entry, NewRoom made) {
  const RoomKey key{c.realm, entry.name};
  // Taken before the room is moved into the store, because made.room must not be read after that.
  const RoomSnapshot snapshot = made.room.snapshot(made.actor);
  if (m_store->insert(key, std::move(made.room)) == InsertResult::NameTaken) {
    entryRefused(c, entry, Refusal{ErrorCode::RoomExists, "room already exists"});
    return;
  }
  // A free name answers a guess as surely as a refusal does, so a room made under a name asked
  // for spends a try too (JoinOrCreateRoom would otherwise try codes at full speed).
  if (!entry.madeUp) triedName(c);
  if (m_shardsCounted) m_shardsCounted->rooms.fetch_add(1, std::memory_order_relaxed);
  spdlog::info("rooms: {} created room \"{}\"", c.userId, entry.name);
  seat(c, entry.reqId, key, made.actor, true, false, snapshot, {});
}

// Ties an admitted player to its connection; the store must already hold the player under `actor`.
// Lobby and queue are left first, so the JoinedRoom reply is not followed by list changes. The
// newcomer is left out of PlayerEntered, having learnt of itself from the snapshot.
void RoomsService::seat(Connection& c, wire::RequestId reqId, const RoomKey& key, ActorNumber actor,
                        bool created, bool seatHeld, const RoomSnapshot& snapshot,
                        const std::vector<StoredObject>& cached) {
  m_lobbies.leave(c.peer.id());
  leaveQuickMatch(c);
  c.lobbyInTransit.reset();
  c.room = key;
  c.actor = actor;
  RoomMembers& members = m_members[key];
  members[actor] = &c;
  // A shortcut into m_members for relaying without a look-up. It is good only as long as the
  // room's entry exists, so leaveRoom clears it before it erases the entry with the last member.
  c.members = &members;
  // Null when the store does not keep the room in this process. RemoteCall then checks its object
  // through changeRoom instead of reading the room directly.
  c.roomState = m_store->held(key);
  if (m_shardsCounted) m_shardsCounted->members.fetch_add(1, std::memory_order_relaxed);
  // The newcomer learns the room, then its objects and their last state,
  // before anything else that happens in it.
  sendTo(c, JoinedRoom{reqId, created, snapshot});
  for (const StoredObject& object : cached) {
    sendTo(c, ObjectCreated{object.info});
    if (object.lastStream)
      sendTo(c, StreamStateReceived{object.info.ownerActor, object.info.objectId, *object.lastStream});
  }
  broadcast(key, PlayerEntered{PlayerInfo{actor, c.userId, c.nickName}}, actor);
  // Only now, after JoinedRoom and the objects, is the match state sent: the client must know the
  // room before it is told about the match in it.
  if (seatHeld) rejoinMatch(c);
  listingChanged(key, snapshot.lobby);
}

// ---- cluster: waiting on the directory ----------------------------------------------

void RoomsService::awaitDirectory(Connection& c) {
  // Its next requests wait behind this one, as they would on one thread.
  c.awaitingDirectory = true;
  c.peer.session().pauseReading();
}

// Null means the connection closed while the directory was asked, and the caller has no one to
// answer. Clearing the flag makes the connection count as idle again for drain.
RoomsService::Connection* RoomsService::directoryAnswered(SessionId id) {
  auto it = m_connections.find(id);
  if (it == m_connections.end()) return nullptr;  // gone meanwhile
  it->second.awaitingDirectory = false;
  return &it->second;
}

// Tries three outcomes in turn: a room that has appeared here, a room at another address, a
// refusal. `instead` is the reason why JoinOrCreate could not make a room and goes before the
// general ones. A plain join of an unknown name gets NoSuchRoom if the directory answered, and
// ServerBusy if it could not be asked.
void RoomsService::located(SessionId id, const Entry& entry, std::optional<Refusal> instead,
                           const RoomLocation& where) {
  Connection* c = directoryAnswered(id);
  if (!c) return;
  // Made on this thread meanwhile, by another request: entered here.
  if (!joinHeld(*c, entry) && !redirected(*c, entry.reqId, RoomKey{c->realm, entry.name}, where)) {
    if (!instead) instead = where.known ? Refusal{ErrorCode::NoSuchRoom, "no such room"} : directoryDown();
    entryRefused(*c, entry, instead);
  }
  settle(*c);
}

void RoomsService::claimed(SessionId id, const RoomKey& key, const Entry& entry, std::optional<NewRoom> made,
                           const NameClaim& claim) {
  auto claiming = m_claiming.find(key);
  // Done before anything else, even when the client has gone: unclaim gives up nothing while this
  // name is still counted in m_claiming.
  if (claiming != m_claiming.end() && --claiming->second == 0) m_claiming.erase(claiming);
  Connection* c = directoryAnswered(id);
  if (!c) {
    // The name was claimed for a client that has left, so it is given back. Otherwise the
    // directory would go on holding it for a room that was not made.
    if (claim.outcome == NameClaim::Outcome::Claimed) unclaim(key);
    return;
  }
  switch (claim.outcome) {
    case NameClaim::Outcome::Claimed:
      // Made on this thread meanwhile, by another request: JoinOrCreate enters it.
      if (entry.mode != EntryMode::JoinOrCreate || !joinHeld(*c, entry))
        createRoom(*c, entry, std::move(*made));
      break;
    case NameClaim::Outcome::HeldElsewhere:
      if (entry.mode == EntryMode::JoinOrCreate)
        sendTo(*c, RoomElsewhere{entry.reqId, entry.name, claim.address});
      else
        entryRefused(*c, entry, Refusal{ErrorCode::RoomExists, "room already exists"});
      break;
    case NameClaim::Outcome::Unavailable:
      refused(*c, entry.reqId, entry.op, directoryDown());
      unclaim(key);  // its answer may only have come too late
      break;
  }
  settle(*c);
}

void RoomsService::unclaim(const RoomKey& key) {
  // Not while another request of this thread claims it too, or a room here holds it.
  if (m_claiming.count(key) || m_members.count(key)) return;
  m_store->abandon(key);
}

bool RoomsService::redirected(Connection& c, wire::RequestId reqId, const RoomKey& key,
                              const RoomLocation& where) {
  if (where.address) {
    sendTo(c, RoomElsewhere{reqId, key.name, *where.address});
    return true;
  }
  return false;
}

// Leaves the store first, then this thread's tables, and tells the others last. The key is copied
// at the top because c.room is reset halfway. The update assigns its results afresh, so a store
// that repeats the step ends with the right ones.
void RoomsService::leaveRoom(Connection& c, wire::LeaveReason reason) {
  if (!c.room) return;
  const RoomKey key = *c.room;
  const ActorNumber actor = c.actor;
  Referee* referee = std::exchange(c.referee, nullptr);
  RoomState::Departure departure;
  std::string lobby;
  bool closed = false;
  m_store->update(key, [&](RoomState& room) {
    departure = room.remove(actor);
    lobby = room.lobby();
    closed = room.empty();  // the store lets go of it
  });
  c.room.reset();
  c.actor = 0;
  c.members = nullptr;
  c.roomState = nullptr;
  if (m_shardsCounted) m_shardsCounted->members.fetch_sub(1, std::memory_order_relaxed);
  auto members = m_members.find(key);
  if (members != m_members.end()) {
    members->second.erase(actor);
    if (members->second.empty()) m_members.erase(members);
  }
  // The leaver is already out of m_members, so these reach the remaining members alone. They hear
  // of the destroyed objects first, then of the departure, then of a new master if there is one.
  for (std::uint32_t objectId : departure.destroyedObjects) broadcast(key, ObjectDestroyed{objectId});
  broadcast(key, PlayerLeft{actor, reason});
  if (departure.newMaster) broadcast(key, MasterSwitched{*departure.newMaster});
  // A referee goes with its room; until then a seat left empty waits for its player.
  if (closed) {
    // an undecided match ends with its room: nobody has lost it
    auto held = m_referees.find(key);
    // The records are written while the referee still exists, as cancelMatch reads seats and match
    // id from it; the erase follows.
    if (held != m_referees.end() && !held->second->over()) cancelMatch(key, *held->second);
    m_referees.erase(key);
  }
  // Told only while others remain. What the referee announces goes through a pointer to the room's
  // entry in m_members, and that entry is gone once the room has closed.
  if (referee && !closed) referee->memberLeft(actor);
  if (closed) {
    if (m_shardsCounted) m_shardsCounted->rooms.fetch_sub(1, std::memory_order_relaxed);
    spdlog::info("rooms: room \"{}\" closed: its last player left", key.name);
  }
  listingChanged(key, lobby);
}

void RoomsService::handle(Connection& c, const LeaveRoom& m) {
  // Players are never kept inactive here, so becoming inactive is leaving.
  if (notInRoom(c, m.reqId, Op::LeaveRoom)) return;
  // During a drain the member gets its LeftRoom reply before the connection is closed.
  leaveRoom(c, wire::LeaveReason::Left);
  sendTo(c, LeftRoom{m.reqId});
  closedForDrain(c);
}

// ---- room state --------------------------------------------------------------------

void RoomsService::handle(Connection& c, const SetRoomProperties& m) {
  if (refereed(c, m.reqId, Op::SetRoomProperties)) return;
  for (const auto* map : {&m.changed, &m.expected})
    for (const auto& [key, value] : *map)
      if (badName(c, m.reqId, Op::SetRoomProperties,
                  checkName("property key", key, m_settings.connection.maxNameBytes)))
        return;
  if (!changeRoom(c, m.reqId, Op::SetRoomProperties, [&](RoomState& room) {
        return room.setProperties(m.changed, m.expected, m_settings.rooms);
      }))
    return;
  // Every member, the sender too, applies changes in the order the service made them.
  if (!m.changed.empty())
    relay(*c.members, 0, [&](wire::Bytes& out) { encodePropertiesChanged(out, c.actor, m.changed); });
  // Sent after the change itself, so the sender has been told the new values when its request is
  // acknowledged. A request with expected values but no changes is a pure test: it is acknowledged
  // or refused, and nothing is relayed.
  c.peer.sendAck(m.reqId, Op::SetRoomProperties);
}

void RoomsService::handle(Connection& c, const SetRoomFlags& m) {
  // A refereed room stays closed: its seats are taken.
  if (m.open.value_or(false) && refereed(c, m.reqId, Op::SetRoomFlags)) return;
  bool open = true;
  bool visible = true;
  std::string lobby;
  if (!changeRoom(c, m.reqId, Op::SetRoomFlags, [&](RoomState& room) {
        // A flag missing from the request keeps its value. Both are read back in the same step, so
        // the members are told the state that resulted and not just what was asked for.
        room.setFlags(m.open, m.visible);
        open = room.open();
        visible = room.visible();
        lobby = room.lobby();
        return std::nullopt;
      }))
    return;
  broadcast(*c.room, RoomFlagsChanged{c.actor, open, visible});
  listingChanged(*c.room, lobby);
  c.peer.sendAck(m.reqId, Op::SetRoomFlags);
}

void RoomsService::handle(Connection& c, const SetNickName& m) {
  if (badName(c, m.reqId, Op::SetNickName,
              checkName("nick name", m.nickName, m_settings.connection.maxNameBytes, true)))
    return;
  // Kept on the connection as well as in the room, since joinHeld and prepareRoom take the name
  // from here when the player enters its next room.
  c.nickName = m.nickName;
  if (c.room) {
    m_store->update(*c.room, [&](RoomState& room) { room.setNickName(c.actor, m.nickName); });
    broadcast(*c.room, NickChanged{c.actor, m.nickName}, c.actor);
  }
  c.peer.sendAck(m.reqId, Op::SetNickName);
}

void RoomsService::handle(Connection& c, const LoadLevel& m) {
  if (!changeRoom(c, m.reqId, Op::LoadLevel,
                  [&](RoomState& room) { return room.setLevel(c.actor, m.level); }))
    return;
  broadcast(*c.room, LevelLoaded{c.actor, m.level}, c.actor);
  c.peer.sendAck(m.reqId, Op::LoadLevel);
}

// ---- networked objects ----------------------------------------------------------------

void RoomsService::handle(Connection& c, const Instantiate& m) {
  if (refereed(c, m.reqId, Op::Instantiate)) return;
  if (badName(c, m.reqId, Op::Instantiate,
              checkName("resource name", m.resource, m_settings.connection.maxNameBytes)))
    return;
  // The owner is the sender's own actor number, not something the client can name. The object is
  // stored before it is announced, so those who enter later get it from the room.
  ObjectInfo info{m.objectId, c.actor, m.resource, m.group, m.pose, m.data};
  if (!changeRoom(c, m.reqId, Op::Instantiate,
                  [&](RoomState& room) { return room.addObject(c.actor, info, m_settings.rooms); }))
    return;
  broadcast(*c.room, ObjectCreated{info}, c.actor);
  c.peer.sendAck(m.reqId, Op::Instantiate);
}

void RoomsService::handle(Connection& c, const DestroyObject& m) {
  if (refereed(c, m.reqId, Op::DestroyObject)) return;
  if (!changeRoom(c, m.reqId, Op::DestroyObject,
                  [&](RoomState& room) { return room.removeObject(c.actor, m.objectId); }))
    return;
  broadcast(*c.room, ObjectDestroyed{m.objectId}, c.actor);
  c.peer.sendAck(m.reqId, Op::DestroyObject);
}

void RoomsService::handle(Connection& c, const RemoteCall& m) {
  if (refereed(c, m.reqId, Op::RemoteCall)) return;
  if (badName(c, m.reqId, Op::RemoteCall,
              checkName("method name", m.method, m_settings.connection.maxNameBytes)))
    return;
  // Any member may call a method on any object of its room. A call to All
  // has already run on the sender, so both targets go to the others. The
  // room only reads here: it is read where it lies when this process keeps it.
  if (c.roomState) {
    if (refused(c, m.reqId, Op::RemoteCall, c.roomState->checkObject(m.objectId))) return;
  } else if (!changeRoom(c, m.reqId, Op::RemoteCall,
                         [&](RoomState& room) { return room.checkObject(m.objectId); })) {
    return;
  }
  // No acknowledgement follows a call, nor a stream state below: the sender hears back only when
  // it is refused.
  relay(*c.members, c.actor, [&](wire::Bytes& out) { encodeCallReceived(out, c.actor, m); });
}

void RoomsService::handle(Connection& c, const StreamState& m) {
  if (refereed(c, m.reqId, Op::StreamState)) return;
  // The values are stored as well as relayed, because seat sends a newcomer the last stream of
  // each object that has one.
  if (!changeRoom(c, m.reqId, Op::StreamState, [&](RoomState& room) {
        return room.setStream(c.actor, m.objectId, m.values, m_settings.rooms);
      }))
    return;
  relay(*c.members, c.actor, [&](wire::Bytes& out) { encodeStreamReceived(out, c.actor, m); });
}

// ---- the refereed match ------------------------------------------------------------------

bool RoomsService::refereed(Connection& c, wire::RequestId reqId, Op op) {
  // A member has a referee from the start of the match, or from its return to it, until it leaves
  // the room. The end of the match does not clear it, so objects, calls, streams and properties
  // stay refused until then.
  if (!c.referee) return false;
  c.peer.sendError(reqId, opByte(op), ErrorCode::MatchRefused, "the server referees this match");
  return true;
}

bool RoomsService::matchRefused(Connection& c, wire::RequestId reqId, Op op,
                                const std::optional<std::string>& why) {
  if (!why) return false;
  c.peer.sendError(reqId, opByte(op), ErrorCode::MatchRefused, *why);
  return true;
}

// True when a match in this room keeps a seat for the user, which lets admit take the player into
// the closed room. The turn is written here because announceTurn tells the members but leaves the
// stored property as it was.
bool RoomsService::prepareReturn(const RoomKey& room, const std::string& userId) {
  auto it = m_referees.find(room);
  if (it == m_referees.end() || !it->second->holdsSeatFor(userId)) return false;
  syncTurn(room, it->second->turn());
  return true;
}

void RoomsService::syncTurn(const RoomKey& room, int seat) {
  m_store->update(room, [&](RoomState& state) { state.setServiceProperty(kTurnProperty, seat); });
}

void RoomsService::handle(Connection& c, const StartMatch& m) {
  if (notInRoom(c, m.reqId, Op::StartMatch)) return;
  if (c.referee) {
    matchRefused(c, m.reqId, Op::StartMatch, "the match has already started");
    return;
  }
  startReferee(c, m.reqId);
}

void RoomsService::startReferee(Connection& c, wire::RequestId reqId) {
  const RoomKey key = *c.room;
  std::vector<Referee::Player> players;
  std::optional<Refusal> problem;
  bool visible = true;
  std::string lobby;
  // Checking, closing the room and copying the players are one atomic step, so nobody can enter
  // between the count and the list the referee is given.
  const bool found = m_store->update(key, [&](RoomState& room) {
    // A shared store may run this step again, so what an earlier run left behind is cleared;
    // otherwise players would be listed twice.
    problem.reset();
    players.clear();
    if (room.master() != c.actor) {
      problem = Refusal{ErrorCode::NotMasterClient, "only the master client starts the match"};
      return;
    }
    const std::size_t count = room.players().size();
    // One player alone is refused, two up to rules::kSeats may start.
    if (count < 2 || count > static_cast<std::size_t>(rules::kSeats)) {
      problem =
          Refusal{ErrorCode::MatchRefused,
                  fmt::format("a match needs 2 to {} players in the room; it has {}", rules::kSeats, count)};
      return;
    }
    // a room made for expected players (a quick match's) plays them all
    if (room.placesHeld() > 0) {
      problem = Refusal{ErrorCode::MatchRefused, "the room still waits for the players it expects"};
      return;
    }
    // Closed as SetRoomFlags would close it: every seat is taken now.
    room.setFlags(false, std::nullopt);
    visible = room.visible();
    lobby = room.lobby();
    for (const PlayerInfo& player : room.players())
      players.push_back({player.actor, player.userId, player.nickName});
  });
  if (!found) problem = Refusal{ErrorCode::NotInRoom, "the room is gone"};
  if (refused(c, reqId, Op::StartMatch, problem)) return;

  // Actor 0 marks the service as the sender; players are numbered from 1.
  broadcast(key, RoomFlagsChanged{0, false, visible});
  listingChanged(key, lobby);
  // The match's name, for a player who comes back to it or asks how it ended.
  const std::string matchId = newMatchId().value_or(madeUpName("m"));
  m_store->update(key, [&](RoomState& state) { state.setServiceProperty(kMatchIdProperty, matchId); });
  broadcast(key, PropertiesChanged{0, wire::PropertyMap{{kMatchIdProperty, matchId}}});
  // A seed given in the settings is used for every match; without one, each match draws its own.
  const std::uint64_t seed = m_settings.match.seed ? *m_settings.match.seed : randomSeed();
  const auto seats = static_cast<std::uint8_t>(players.size());
  // The members' map lives as long as the room has members, and the referee no longer.
  RoomMembers* members = c.members;
  auto referee = Referee::create(
      m_io, m_settings.match, players, seed,
      Referee::Outlet{
          [this, key, members](const MatchUpdate& update) { announceMatch(key, *members, update); },
          [this, members](int seat) { announceTurn(*members, seat); },
          [this, key, matchId, seats](const SeatHolder& holder, int place) {
            // Called with a place for a seat holder, and records it with false where cancelMatch
            // writes true. Room, match id and number of seats are captured by value, so the record
            // does not depend on the room still being there.
            m_users.store.record(
                holder.userId,
                wire::rooms::MatchRecord{matchId, key.name, false, static_cast<std::uint8_t>(holder.seat),
                                         static_cast<std::uint8_t>(place), seats});
          }},
      matchId);
  // The referee is stored and every member linked to it before start is called, so that whatever
  // the start announces finds the members already in the match.
  m_referees.insert_or_assign(key, referee);
  for (const auto& [actor, member] : *c.members) member->referee = referee.get();
  spdlog::info("rooms: {} started the match of room \"{}\" with {} players", c.userId, key.name,
               players.size());
  // Acknowledged before the start, so the master's reply is ahead of the first news of the match.
  // The turn is stored after it, once the referee has one.
  c.peer.sendAck(reqId, Op::StartMatch);
  referee->start();
  syncTurn(key, referee->turn());
}

void RoomsService::announceMatch(const RoomKey& room, const RoomMembers& members, const MatchUpdate& update) {
  relay(members, 0, [&](wire::Bytes& out) { encodeMatchUpdate(out, update); });
  if (update.state.phase == wire::MatchPhase::Over) {
    // Turn 0 is stored when the match is over, so a snapshot taken later shows no seat to move.
    syncTurn(room, 0);
    std::string places;
    for (std::uint8_t seat : update.state.places) places += fmt::format(" {}", seat);
    spdlog::info("rooms: the match of room \"{}\" is over; seats by place:{}", room.name, places);
  }
}

void RoomsService::announceTurn(const RoomMembers& members, int seat) {
  // The room's turn property tells the truth, written by the service alone (sender 0). The
  // room's own copy is brought up to date where it is read: when a member enters.
  const wire::PropertyMap changed{{kTurnProperty, seat}};
  relay(members, 0, [&](wire::Bytes& out) { encodePropertiesChanged(out, 0, changed); });
}

// Writes a record for the holders that unplaced() returns, marked true and with place 0; the
// others keep the record made when they got their place. The caller must check that the match is
// not over and keep the referee alive for the call.
void RoomsService::cancelMatch(const RoomKey& room, const Referee& referee) {
  const auto seats = static_cast<std::uint8_t>(referee.seats());
  for (const SeatHolder& holder : referee.unplaced())
    m_users.store.record(holder.userId,
                         wire::rooms::MatchRecord{referee.matchId(), room.name, true,
                                                  static_cast<std::uint8_t>(holder.seat), 0, seats});
  spdlog::info("rooms: the match of room \"{}\" was cancelled", room.name);
}

void RoomsService::handle(Connection& c, const AskMatchOutcome& m) {
  if (badName(c, m.reqId, Op::AskMatchOutcome,
              checkName("match id", m.matchId, m_settings.connection.maxNameBytes)))
    return;
  // Only the asker's own matches: the records are kept under the user id it proved.
  awaitAnswer<UserStore::Lookup>(
      c, [&](auto answered) { m_users.store.outcome(m_io, c.userId, m.matchId, std::move(answered)); },
      [this, reqId = m.reqId](Connection& asker, UserStore::Lookup found) {
        if (!found.reached)
          return asker.peer.sendError(reqId, opByte(Op::AskMatchOutcome), ErrorCode::ServerBusy,
                                      "the user directory is unreachable; try again later");
        sendTo(asker, MatchOutcome{reqId, std::move(found.record)});
      });
}

// Called from seat, when the room and the new actor number are set. The referee learns the new
// number before current() is read, so the state sent to the player already includes its return.
void RoomsService::rejoinMatch(Connection& c) {
  auto it = m_referees.find(*c.room);
  if (it == m_referees.end()) return;
  c.referee = it->second.get();
  c.referee->memberReturned(c.userId, c.actor);
  sendTo(c, c.referee->current());
}

// Runs one move against the match. `play` returns the reason for a refusal, or nothing when the
// move was accepted. The referee announces a move while `play` runs, so a player may get the
// update before the acknowledgement.
template <class Request, class Play>
void RoomsService::askReferee(Connection& c, const Request& m, const Play& play) {
  if (notInRoom(c, m.reqId, Request::op)) return;
  if (!c.referee) {
    matchRefused(c, m.reqId, Request::op, "no match in this room");
    return;
  }
  // Held here: what the referee announces may end connections, never this one's match.
  const std::shared_ptr<Referee> referee = c.referee->shared_from_this();
  if (matchRefused(c, m.reqId, Request::op, play(*referee))) return;
  c.peer.sendAck(m.reqId, Request::op);
}

void RoomsService::handle(Connection& c, const RollDice& m) {
  askReferee(c, m, [&](Referee& referee) { return referee.roll(c.actor, m.face); });
}

void RoomsService::handle(Connection& c, const MoveToken& m) {
  askReferee(c, m, [&](Referee& referee) { return referee.move(c.actor, m.token); });
}

// ---- quick matches ---------------------------------------------------------------------

std::size_t RoomsService::quickMatchShard(const QuickMatchKey& key) const {
  // Turns the key into a lobby key so that seekers of the same realm, stake and size hash to the
  // same thread and meet in one queue. A stake of 100 for 2 players becomes "quick match 100 2".
  if (!m_shards) return m_index;
  // spread over the threads as lobbies are (a lobby of the same name would only share the thread)
  return m_shards->shardOf(LobbyKey{key.realm, fmt::format("quick match {} {}", key.stake, key.players)});
}

void RoomsService::handle(Connection& c, const QuickMatch& m) {
  if (c.room) {
    c.peer.sendError(m.reqId, opByte(Op::QuickMatch), ErrorCode::AlreadyInRoom,
                     "already in room " + c.room->name);
    return;
  }
  if (m.players < 2 || m.players > rules::kSeats) {
    matchRefused(c, m.reqId, Op::QuickMatch,
                 fmt::format("a quick match is for 2 to {} players", rules::kSeats));
    return;
  }
  const auto& stakes = m_settings.match.quickMatchStakes;
  // Only stakes listed in the settings are played, so with an empty list every quick match is
  // refused.
  if (std::find(stakes.begin(), stakes.end(), m.stake) == stakes.end()) {
    matchRefused(c, m.reqId, Op::QuickMatch,
                 fmt::format("no quick match is played at a stake of {}", m.stake));
    return;
  }
  // asking again (another stake or size) is waiting for that one instead
  leaveQuickMatch(c);
  const QuickMatchKey key{c.realm, m.stake, m.players};
  // Set before the search begins, because on this thread the group can be completed at once, and
  // quickMatchFound ignores a connection without it. The acknowledgement goes first for the same
  // reason: it must not come after the match it leads to.
  c.quickMatch = key;
  c.peer.sendAck(m.reqId, Op::QuickMatch);
  // Carries the index of this thread, so that whoever completes the group knows where to send the
  // answer.
  const Seeker seeker{c.peer.id(), m_index, c.userId};
  if (m_realmPairing) return m_realmPairing->seek(key, seeker);
  const std::size_t keeper = quickMatchShard(key);
  if (keeper == m_index) return seekQuickMatch(key, seeker);
  const RoomShards::Shard target = m_shards->shard(keeper);
  asio::post(*target.io, [service = target.service, key, seeker] { service->seekQuickMatch(key, seeker); });
}

void RoomsService::handle(Connection& c, const CancelQuickMatch& m) {
  leaveQuickMatch(c);
  c.peer.sendAck(m.reqId, Op::CancelQuickMatch);
}

void RoomsService::leaveQuickMatch(Connection& c) {
  if (!c.quickMatch) return;
  // Cleared before the queue is told. If the queue is on another thread it may still pair this
  // connection in the meantime; quickMatchFound then sees that it no longer waits and drops the
  // result.
  const QuickMatchKey key = *std::exchange(c.quickMatch, std::nullopt);
  const SessionId session = c.peer.id();
  if (m_realmPairing) return m_realmPairing->stopSeeking(key, Seeker{session, m_index, c.userId});
  const std::size_t keeper = quickMatchShard(key);
  if (keeper == m_index) {
    m_quickMatches.leave(key, session);
    return;
  }
  const RoomShards::Shard target = m_shards->shard(keeper);
  asio::post(*target.io,
             [service = target.service, key, session] { service->stopSeekingQuickMatch(key, session); });
}

void RoomsService::stopSeekingQuickMatch(const QuickMatchKey& key, SessionId session) {
  m_quickMatches.leave(key, session);
}

// Runs on the thread that keeps the queue. enter returns a group only when this seeker completes
// one; until then the seeker just waits.
void RoomsService::seekQuickMatch(const QuickMatchKey& key, const Seeker& seeker) {
  std::optional<std::vector<Seeker>> group = m_quickMatches.enter(key, seeker);
  if (!group) return;
  // Only a name and the list of users are settled here. No room is made: the clients are told
  // where to meet and enter by that name themselves.
  QuickMatchFound found{madeUpName("quick"), key.stake, key.players, {}};
  for (const Seeker& s : *group) found.users.push_back(s.userId);
  spdlog::info("rooms: a quick match of {} at a stake of {} meets in room \"{}\"", key.players, key.stake,
               found.room);
  for (const Seeker& s : *group) {
    if (s.shard == m_index) {
      quickMatchFound(s.session, found);
      continue;
    }
    const RoomShards::Shard target = m_shards->shard(s.shard);
    asio::post(*target.io, [service = target.service, session = s.session, found] {
      service->quickMatchFound(session, found);
    });
  }
}

void RoomsService::quickMatchFound(SessionId session, const QuickMatchFound& found) {
  // Stake and size are compared because the connection may have changed queues. A player who
  // waited at a stake of 10 and then asked for 50 ignores a late result for 10 and goes on waiting
  // for 50.
  auto it = m_connections.find(session);
  // gone, moved or no longer waiting: its partners' room waits for it in vain and they look again
  if (it == m_connections.end() || it->second.room || !it->second.quickMatch ||
      it->second.quickMatch->stake != found.stake || it->second.quickMatch->players != found.players)
    return;
  Connection& c = it->second;
  c.quickMatch.reset();
  sendTo(c, found);
}

}  // namespace ludo::server
