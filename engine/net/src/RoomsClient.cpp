/*
 * Runs the client side of a session with the rooms service: requests go out over one WebSocket
 * connection, and answers come back as listener callbacks during service(). Request methods check
 * the client state, often set an in-between state such as JoiningRoom, and send a message; the
 * handle() overloads later settle that state and notify the listeners. Incoming messages,
 * connection closings and local level loads share one inbox, so the game sees them in order.
 * connect() comes first, and service() must then be called regularly, as no incoming message is
 * delivered without it. When a room lives on another node, the stored entry request is repeated
 * there after a reconnect, while the state stays JoiningRoom.
 */
#include "ludo/net/RoomsClient.hpp"

#include <algorithm>
#include <tuple>

#include "RoomsClientImpl.hpp"

namespace ludo::net {

using namespace wire::rooms;
using wire::Op;

namespace {

RoomInfo toRoomInfo(const RoomListEntry& e) {
  return {e.name, static_cast<int>(e.playerCount), static_cast<int>(e.maxPlayers), e.open, e.removed};
}

Player toPlayer(const PlayerInfo& p) { return {p.actor, p.userId, p.nickName}; }

}  // namespace

const char* describe(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "not disconnected";
    case DisconnectCause::ClientDisconnect: return "disconnected by this client";
    case DisconnectCause::ConnectFailed: return "could not connect";
    case DisconnectCause::ServerClosed: return "closed by the service";
    case DisconnectCause::Timeout: return "the service stopped answering";
    case DisconnectCause::NetworkError: return "the connection broke";
    case DisconnectCause::HelloRefused: return "the service refused this client";
    case DisconnectCause::ServerShutdown: return "the service shut down";
  }
  // Reached only by a value that is none of the enumerators above. With no default label in the
  // switch, a compiler can still warn when a new cause has no text.
  return "disconnected";
}

// An IPv6 host contains colons itself, so it goes in brackets to keep the port apart: "::1" with
// port 9000 gives "[::1]:9000", while "localhost" gives "localhost:9000".
std::string describe(const ServiceAddress& address) {
  bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

// The pointer leads into the room's own player list, so it holds only until a player enters or
// leaves or the room is forgotten. Copy the Player to keep it longer.
const Player* Room::player(ActorNumber actor) const {
  auto it =
      std::find_if(m_players.begin(), m_players.end(), [&](const Player& p) { return p.actor == actor; });
  return it == m_players.end() ? nullptr : &*it;
}

// Null means the key is not set. The pointer must not be kept across a service() call, which may
// erase or overwrite the entry.
const Value* Room::property(const std::string& key) const {
  auto it = m_properties.find(key);
  return it == m_properties.end() ? nullptr : &it->second;
}

// ---- Impl: receiving ----------------------------------------------------------

void RoomsClient::Impl::pollTransport() {
  // Moves what the transport received into the inbox without handling it, so no listener runs from
  // here. The lambda builds the Hello that opens a session; its answer is a Welcome, or an Error
  // whose requestOp is Hello.
  collect<ServerMessage>(transport, events, inbox, closeCause, decodeServerMessage, [this] {
    // On moving to another node the client goes on as the user it was welcomed as.
    send(Hello{nextRequest(), settings.appId, settings.appVersion,
               move == Move::None ? requestedUserId : userId, nickName, token});
  });
}

void RoomsClient::Impl::deliver(Pending& pending) {
  // Unpacks in two steps: first what kind of item waited in the inbox, then, for a server message,
  // which message it is. Overload resolution picks the handle(), so a new message type needs an
  // overload of its own to compile.
  std::visit(
      [this](auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, ServerMessage>)
          std::visit([this](const auto& m) { handle(m); }, item);
        else
          handle(item);
      },
      pending);
}

void RoomsClient::Impl::handle(const wire::Welcome& m) {
  userId = m.userId;
  if (!m.token.empty()) token = m.token;  // a new identity: the game keeps it for good
  // A Welcome in the middle of a move is not shown to the game. The stored room request goes out
  // again under a fresh request id, and the state stays JoiningRoom until this node answers it.
  if (move == Move::Connecting && entryRequest) {
    move = Move::None;
    std::visit([this](auto& request) { request.reqId = nextRequest(); }, *entryRequest);
    send(*entryRequest);
    return;
  }
  state = ClientState::ConnectedToMaster;
  notify([](RoomsListener& l) { l.onConnectedToMaster(); });
}

// Sorts a refusal by the request it answers. Failed room entries and awaited property changes have
// their own callbacks and return early; whatever breaks out of the switch is reported through
// onServerError. The state is put back only if it is still the one that request set, so a late
// refusal cannot undo a newer state such as Disconnecting.
void RoomsClient::Impl::handle(const wire::Error& m) {
  const auto op = static_cast<Op>(m.requestOp);
  switch (op) {
    case Op::Hello:
      // Nothing can be done on a connection the service would not welcome.
      closeReason = m.message;
      closeCause = DisconnectCause::HelloRefused;
      helloRefusal = m.code;
      state = ClientState::Disconnecting;
      transport.close();
      break;
    case Op::CreateRoom:
      if (state == ClientState::JoiningRoom) state = stateBeforeRequest;
      notify([&](RoomsListener& l) { l.onCreateRoomFailed(m.code, m.message); });
      return;
    case Op::JoinRoom:
    case Op::JoinOrCreateRoom:
      if (state == ClientState::JoiningRoom) state = stateBeforeRequest;
      notify([&](RoomsListener& l) { l.onJoinRoomFailed(m.code, m.message); });
      return;
    case Op::JoinLobby:
      if (state == ClientState::JoiningLobby) state = stateBeforeRequest;
      break;
    case Op::LeaveRoom:
      if (state == ClientState::LeavingRoom) state = ClientState::InRoom;
      break;
    case Op::AskMatchOutcome: outcomeAsked.erase(m.reqId); break;
    case Op::SetRoomProperties:
      // A property change sent without a callback has no entry here, so its refusal goes on to
      // onServerError instead of being lost.
      if (pendingProperties.count(m.reqId)) {
        finishProperties(m.reqId, false);
        return;
      }
      break;
    default: break;
  }
  ServerError error{op, m.code, m.message};
  notify([&](RoomsListener& l) { l.onServerError(error); });
}

void RoomsClient::Impl::handle(const wire::Ack& m) {
  // Acks for other operations are ignored: those requests are settled by their own messages, such
  // as JoinedRoom or LeftLobby.
  if (static_cast<Op>(m.requestOp) == Op::SetRoomProperties) finishProperties(m.reqId, true);
}

void RoomsClient::Impl::finishProperties(wire::RequestId reqId, bool applied) {
  auto it = pendingProperties.find(reqId);
  if (it == pendingProperties.end()) return;
  // The entry is taken out before the callback runs, so the callback may start another property
  // change, or leave an entry behind for a later one, without disturbing this lookup. An unknown
  // id is ignored, which is the normal case for a change sent without a callback.
  RoomsClient::PropertiesDone done = std::move(it->second);
  pendingProperties.erase(it);
  if (done) done(applied);
}

void RoomsClient::Impl::handle(const JoinedLobby& m) {
  state = ClientState::InLobby;
  lobbyName = m.lobby;
  roomList.clear();
  notify([](RoomsListener& l) { l.onJoinedLobby(); });
}

void RoomsClient::Impl::handle(const LeftLobby&) {
  // Leaving a lobby sets no in-between state, so a room or lobby request may have begun since. Its
  // Joining state must not be overwritten here.
  if (state == ClientState::InLobby) state = ClientState::ConnectedToMaster;
  lobbyName.clear();
  roomList.clear();
  notify([](RoomsListener& l) { l.onLeftLobby(); });
}

void RoomsClient::Impl::handle(const RoomList& m) {
  // A full list replaces what is known; otherwise the entries are changes to it. With rooms A and
  // B known, a partial list holding "A removed" and "C" leaves B and C.
  if (m.full) roomList.clear();
  std::vector<RoomInfo> changed;
  for (const RoomListEntry& entry : m.rooms) {
    RoomInfo info = toRoomInfo(entry);
    auto it = std::find_if(roomList.begin(), roomList.end(),
                           [&](const RoomInfo& r) { return r.name == info.name; });
    if (info.removed) {
      if (it != roomList.end()) roomList.erase(it);
    } else if (it != roomList.end()) {
      *it = info;
    } else {
      roomList.push_back(info);
    }
    // Removed rooms are reported too, with their removed flag set, as that is how a listener
    // learns to drop them. The complete list is found in roomList().
    changed.push_back(std::move(info));
  }
  notify([&](RoomsListener& l) { l.onRoomListUpdate(changed); });
}

void RoomsClient::Impl::handle(const JoinedRoom& m) {
  // Clears any earlier room first: its object handles are detached and its waiting property
  // callbacks get false before the new room takes its place.
  forgetRoom();
  state = ClientState::InRoom;
  lobbyName.clear();  // the service takes a player out of its lobby when it enters a room
  roomList.clear();
  Room r;
  r.m_name = m.room.name;
  r.m_lobby = m.room.lobby;
  r.m_maxPlayers = static_cast<int>(m.room.maxPlayers);
  r.m_open = m.room.open;
  r.m_visible = m.room.visible;
  for (const PlayerInfo& p : m.room.players) r.m_players.push_back(toPlayer(p));
  r.m_master = m.room.masterActor;
  r.m_properties = m.room.properties;
  if (autoSync && m.room.level) r.m_level = *m.room.level;
  room = std::move(r);
  localActor = m.room.localActor;
  // Object numbers start again with each room entered, as instantiate() combines them with the
  // actor number given for this room.
  nextObjectSeq = 1;

  // The creator gets onCreatedRoom and then onJoinedRoom; the others get only the second. The room
  // is fully filled in by now, so listeners can read it from either callback.
  if (m.created) notify([](RoomsListener& l) { l.onCreatedRoom(); });
  notify([](RoomsListener& l) { l.onJoinedRoom(); });
  // Brings a late joiner to the level the room is already on. The level is read from the message,
  // as an earlier callback may have changed the room.
  if (autoSync && m.room.level) {
    int level = *m.room.level;
    notify([level](RoomsListener& l) { l.onLevelLoad(level); });
  }
}

void RoomsClient::Impl::handle(const LeftRoom&) {
  forgetRoom();
  state = ClientState::ConnectedToMaster;
  notify([](RoomsListener& l) { l.onLeftRoom(); });
  // Back on the master side, as after connecting: the game rejoins its lobby here.
  notify([](RoomsListener& l) { l.onConnectedToMaster(); });
}

void RoomsClient::Impl::handle(const PlayerEntered& m) {
  if (!room) return;
  Player player = toPlayer(m.player);
  room->m_players.push_back(player);
  notify([&](RoomsListener& l) { l.onPlayerEnteredRoom(player); });
}

void RoomsClient::Impl::handle(const PlayerLeft& m) {
  if (!room) return;
  auto& players = room->m_players;
  auto it = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.actor == m.actor; });
  if (it == players.end()) return;
  // Copied before the erase, since the listeners are told about a player who is no longer in the
  // list.
  Player player = *it;
  players.erase(it);
  notify([&](RoomsListener& l) { l.onPlayerLeftRoom(player); });
}

void RoomsClient::Impl::handle(const MasterSwitched& m) {
  if (!room) return;
  room->m_master = m.masterActor;
  const Player* master = room->player(m.masterActor);
  // The new master may be missing from the local list; listeners then get a Player holding just
  // the actor number. It is a copy, so a callback that changes the room does not invalidate it.
  Player player = master ? *master : Player{m.masterActor, {}, {}};
  notify([&](RoomsListener& l) { l.onMasterClientSwitched(player); });
}

void RoomsClient::Impl::handle(const PropertiesChanged& m) {
  if (!room) return;
  for (const auto& [key, value] : m.changed) {
    // A nil value is how a key is deleted. Listeners get the change set itself, so they see the
    // nil for a key that the room no longer holds.
    if (value.isNil())
      room->m_properties.erase(key);
    else
      room->m_properties.insert_or_assign(key, value);
  }
  notify([&](RoomsListener& l) { l.onRoomPropertiesChanged(m.changed); });
}

void RoomsClient::Impl::handle(const RoomFlagsChanged& m) {
  if (!room) return;
  room->m_open = m.open;
  room->m_visible = m.visible;
}

void RoomsClient::Impl::handle(const NickChanged& m) {
  if (!room) return;
  for (Player& p : room->m_players)
    if (p.actor == m.actor) p.nickName = m.nickName;
}

void RoomsClient::Impl::handle(const LevelLoaded& m) {
  if (!room || !autoSync) return;
  room->m_level = m.level;
  notify([&](RoomsListener& l) { l.onLevelLoad(m.level); });
}

void RoomsClient::Impl::handle(const MatchUpdate& m) {
  if (!room) return;
  notify([&](RoomsListener& l) { l.onMatchUpdate(m); });
}

void RoomsClient::Impl::handle(const QuickMatchFound& m) {
  // the room is entered from the lobby side: a client already in one asked for nothing now
  if (room) return;
  notify([&](RoomsListener& l) { l.onQuickMatchFound(m); });
}

void RoomsClient::Impl::handle(const LocalLevelLoad& m) {
  // Runs for a loadLevel() call made on this client. Outside a room there is no level to record,
  // but the listeners are still told to load.
  if (room) room->m_level = m.level;
  notify([&](RoomsListener& l) { l.onLevelLoad(m.level); });
}

std::shared_ptr<NetObjectState> RoomsClient::Impl::addObject(const ObjectInfo& info) {
  auto object = std::make_shared<NetObjectState>();
  object->client = this;
  object->info = info;
  // The map owns the object's state, while the handles given to the game must lock it before use.
  // An object erased from the map therefore ends for its handles too, once no local copy keeps it
  // alive.
  objectsById[info.objectId] = object;
  return object;
}

void RoomsClient::Impl::handle(const ObjectCreated& m) {
  if (!room) return;
  auto object = addObject(m.object);
  NetObject handle = NetObjectAccess::make(object);
  notify([&](RoomsListener& l) { l.onObjectCreated(handle); });
}

void RoomsClient::Impl::handle(const ObjectDestroyed& m) {
  auto it = objectsById.find(m.objectId);
  if (it == objectsById.end()) return;
  // Listeners are told before the object is detached, so the handle still works inside
  // onObjectDestroyed. The local pointer keeps the state alive should a callback remove it from
  // the map, and the erase goes by id because such a callback would leave the iterator invalid.
  std::shared_ptr<NetObjectState> object = it->second;
  NetObject handle = NetObjectAccess::make(object);
  notify([&](RoomsListener& l) { l.onObjectDestroyed(handle); });
  object->client = nullptr;
  objectsById.erase(m.objectId);
}

void RoomsClient::Impl::handle(const RemoteCallReceived& m) {
  auto it = objectsById.find(m.objectId);
  if (it == objectsById.end()) return;  // gone here already
  runRemoteCall(it->second, RemoteCall{m.method, m.args, m.senderActor, false});
}

// A handler registered on the object for this method takes the call alone; onRemoteCall is the
// fallback when there is none.
void RoomsClient::Impl::runRemoteCall(const std::shared_ptr<NetObjectState>& object, const RemoteCall& call) {
  auto handler = object->handlers.find(call.method);
  if (handler != object->handlers.end()) {
    NetObject::RemoteCallHandler run = handler->second;  // a copy: the handler may replace itself
    run(call);
    return;
  }
  NetObject handle = NetObjectAccess::make(object);
  notify([&](RoomsListener& l) { l.onRemoteCall(handle, call); });
}

void RoomsClient::Impl::handle(const StreamStateReceived& m) {
  auto it = objectsById.find(m.objectId);
  if (it == objectsById.end()) return;
  std::shared_ptr<NetObjectState> object = it->second;
  // Stored even without a reader, so the latest values are there for later. The reader is copied
  // before it runs because it may replace itself.
  object->lastReceived = m.values;
  if (object->reader) {
    NetObject::StreamReader read = object->reader;
    read(m.values, m.senderActor);
  }
}

void RoomsClient::Impl::openAddress() {
  // Writes host and port into the settings again, which also undoes what a redirect left there.
  settings.host = addresses[address].host;
  settings.port = addresses[address].port;
  transport.open(settings);
}

// Goes on only when the first connection attempt fails; a refused Hello, a timeout or a failure
// during a move ends the session. With three addresses and a start at index 1, failures try 1, 2
// and 0. The third failure brings the count to 3 and returns false, with the index back at 1. If
// index 2 had answered, it would stay there, and the next connect() would begin with it.
bool RoomsClient::Impl::tryNextAddress(const TransportClosed& failure) {
  if (state != ClientState::Connecting || move != Move::None ||
      failure.cause != DisconnectCause::ConnectFailed)
    return false;
  if (!connectFailures.empty()) connectFailures += "; ";
  connectFailures += describe(addresses[address]) + ": " + failure.reason;
  address = (address + 1) % addresses.size();  // all tried: back where this connect() began
  if (++addressesTried >= addresses.size()) return false;
  openAddress();
  return true;
}

void RoomsClient::Impl::handle(const TransportClosed& m) {
  // The order of these checks matters. Another address may still be tried, and a close during a
  // move is only its halfway point; in both cases the game must not hear onDisconnected.
  if (tryNextAddress(m)) return;
  if (move == Move::Closing) {
    // The old node's connection is done with; the owning node's is opened.
    move = Move::Connecting;
    transport.open(settings);
    return;
  }
  move = Move::None;
  forgetRoom();
  outcomeAsked.clear();
  state = ClientState::Disconnected;
  lobbyName.clear();
  roomList.clear();
  // After a refused Hello, closeReason already holds the service's own message, which the
  // transport's text must not replace.
  if (!m.reason.empty() && m.cause != DisconnectCause::HelloRefused) closeReason = m.reason;
  // Every node given was tried: each one's answer, not just the last.
  if (addresses.size() > 1 && addressesTried == addresses.size()) closeReason = connectFailures;
  DisconnectCause cause = m.cause;
  notify([cause](RoomsListener& l) { l.onDisconnected(cause); });
}

void RoomsClient::Impl::forgetRoom() {
  // Changes still waiting for an answer will not get one.
  auto pending = std::move(pendingProperties);
  pendingProperties.clear();
  for (auto& [reqId, done] : pending)
    if (done) done(false);

  // Handles the game still holds see a null client and know the object is gone. This must come
  // before the clear, as it may free the states.
  for (auto& [id, object] : objectsById) object->client = nullptr;
  objectsById.clear();
  room.reset();
  localActor = 0;
}

// ---- Impl: sending ---------------------------------------------------------------

bool RoomsClient::Impl::sendRemoteCall(NetObjectState& object, const std::string& method, RpcTarget target,
                                       ValueList args) {
  if (state != ClientState::InRoom) return false;
  // Sent before running here, so that calls the handler makes in turn
  // reach the others after this one, as they run here.
  send(wire::rooms::RemoteCall{nextRequest(), object.info.objectId, method, target, args});
  // RpcTarget::All includes this client, so the call runs here at once instead of waiting for the
  // network, with the last RemoteCall field true where calls from the network have false. The
  // object is looked up again to get the shared pointer that keeps it alive while its handler
  // runs.
  if (target == RpcTarget::All) {
    auto self = objectsById.find(object.info.objectId);
    if (self != objectsById.end())
      runRemoteCall(self->second, RemoteCall{method, std::move(args), localActor, true});
  }
  return true;
}

void RoomsClient::Impl::writeStreams(Clock::time_point now) {
  if (state != ClientState::InRoom) return;
  // Collects the objects first, because a writer may create or destroy objects and so change the
  // map. An object destroyed by an earlier writer in this round is then skipped by its null
  // client.
  std::vector<std::shared_ptr<NetObjectState>> mine;
  for (auto& [id, object] : objectsById)
    if (object->writer && object->info.ownerActor == localActor && object->streamRate > 0)
      mine.push_back(object);
  for (auto& object : mine) {
    if (!object->client || now < object->nextStream) continue;
    // A rate of 10 gives a gap of 0.1 s, counted from now and not from the missed moment, so a
    // slow frame is not followed by a burst. The time moves on even when nothing is sent below, so
    // an unchanged object still has its writer called at the set rate.
    object->nextStream = now + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(1.0 / object->streamRate));
    NetObject::StreamWriter write = object->writer;
    ValueList values = write();
    // lastSent is empty until the first send, so the first values go out in any case.
    if (object->onChangeOnly && object->lastSent == values) continue;
    send(StreamState{nextRequest(), object->info.objectId, values});
    object->lastSent = std::move(values);
  }
}

// Room entry is possible only from the master side or a lobby. The old state is kept for a refusal
// to restore, and the redirect count starts anew for each request the game makes.
bool RoomsClient::Impl::beginEntering() {
  if (state != ClientState::ConnectedToMaster && state != ClientState::InLobby) return false;
  stateBeforeRequest = state;
  state = ClientState::JoiningRoom;
  redirects = 0;
  return true;
}

void RoomsClient::Impl::sendEntry(ClientMessage request) {
  entryRequest = request;
  send(request);
}

void RoomsClient::Impl::handle(const MatchOutcome& m) {
  auto asked = outcomeAsked.find(m.reqId);
  // The answer carries no match id that is used here; the one asked about is found by request id.
  // An answer to no known question is dropped.
  if (asked == outcomeAsked.end()) return;
  const std::string matchId = std::move(asked->second);
  outcomeAsked.erase(asked);
  notify([&](RoomsListener& l) { l.onMatchOutcome(matchId, m.record); });
}

void RoomsClient::Impl::handle(const RoomElsewhere& m) {
  // A redirect counts only while a room request is waiting and no move is under way. After
  // disconnect(), for instance, the state no longer fits and nothing is reopened.
  if (state != ClientState::JoiningRoom || !entryRequest || move != Move::None) return;
  // "ws://host:port", the host maybe in brackets
  std::string host;
  unsigned long port = 0;
  const std::string scheme = "ws://";
  std::string rest = m.address.rfind(scheme, 0) == 0 ? m.address.substr(scheme.size()) : std::string();
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::size_t colon = rest.rfind(':');
  if (colon != std::string::npos && colon > 0) {
    host = rest.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // At most five digits and nothing else, so stoul can neither throw nor overflow. A value such
    // as 70000 passes here and is refused by the range check below; a port left at 0 means the
    // address could not be read.
    std::string digits = rest.substr(colon + 1);
    if (!digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos)
      port = std::stoul(digits);
  }
  // A directory that keeps sending the client round is not followed for ever.
  if (host.empty() || port == 0 || port > 65535 || ++redirects > 3) {
    // The old connection is still open at this point, so the client just returns to where it was.
    // The failure goes to the callback that fits the request the game made.
    state = stateBeforeRequest;
    std::string why = "the room's node cannot be reached (" + m.address + ")";
    if (std::holds_alternative<CreateRoom>(*entryRequest))
      notify([&](RoomsListener& l) { l.onCreateRoomFailed(ErrorCode::ServerBusy, why); });
    else
      notify([&](RoomsListener& l) { l.onJoinRoomFailed(ErrorCode::ServerBusy, why); });
    return;
  }
  settings.host = host;
  settings.port = static_cast<std::uint16_t>(port);
  // The new node has this client in no lobby; a failure there leaves it on the master side.
  stateBeforeRequest = ClientState::ConnectedToMaster;
  lobbyName.clear();
  roomList.clear();
  // Set before closing, so that the coming TransportClosed is taken as a step of the move: it
  // opens the new node, whose Welcome then repeats the request.
  move = Move::Closing;
  transport.close();
}

// ---- RoomsClient -------------------------------------------------------------------

RoomsClient::RoomsClient(ClientSettings settings) : m_impl(std::make_unique<Impl>(std::move(settings))) {}

RoomsClient::~RoomsClient() {
  m_impl->pendingProperties.clear();  // no callbacks from a client being destroyed
  // Object handles can outlive the client, so each one's pointer to it is cleared before the Impl
  // is freed.
  m_impl->forgetRoom();
}

void RoomsClient::addListener(RoomsListener* listener) {
  // Null and repeated listeners are ignored, so a listener gets each event once however often it
  // was added. Only the pointer is stored: a listener must be removed before it is destroyed.
  auto& ls = m_impl->listeners;
  if (listener && std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void RoomsClient::removeListener(RoomsListener* listener) {
  // May be called from inside a callback: notify() walks a copy and checks this list before each
  // call, so a removed listener is not called again, even for the event in progress.
  auto& ls = m_impl->listeners;
  ls.erase(std::remove(ls.begin(), ls.end(), listener), ls.end());
}

void RoomsClient::service() {
  Impl& d = *m_impl;
  if (d.servicing) return;  // called again from inside a callback
  d.servicing = true;
  // Runs while delivery is paused too, so messages pile up in the inbox in order and none is
  // handled until the pause ends.
  d.pollTransport();
  while (!d.paused && !d.inbox.empty()) {
    // Taken out of the inbox before delivery, since a callback may change the inbox: disconnect()
    // erases from it and loadLevel() appends to it. The pause flag is read on every round, so a
    // callback can stop delivery right after the current message.
    Impl::Pending next = std::move(d.inbox.front());
    d.inbox.pop_front();
    d.deliver(next);
  }
  if (!d.paused) d.writeStreams(Clock::now());
  // Puts on the wire what the callbacks sent, without waiting for the next frame.
  d.pollTransport();
  d.servicing = false;
}

void RoomsClient::setDeliveryPaused(bool paused) { m_impl->paused = paused; }

void RoomsClient::setNickName(const std::string& nickName) {
  if (m_impl->nickName == nickName) return;
  m_impl->nickName = nickName;
  // While not connected the name is only stored; the next Hello carries it.
  if (isConnected()) m_impl->send(SetNickName{m_impl->nextRequest(), nickName});
}

const std::string& RoomsClient::nickName() const { return m_impl->nickName; }

// Sent in the Hello, so a change has no effect on a connection already welcomed.
void RoomsClient::setGameVersion(const std::string& version) { m_impl->settings.appVersion = version; }
const std::string& RoomsClient::gameVersion() const { return m_impl->settings.appVersion; }

void RoomsClient::setAutomaticallySyncScene(bool on) { m_impl->autoSync = on; }

// True means only that an attempt has begun; the result comes as onConnectedToMaster or
// onDisconnected through service().
bool RoomsClient::connect(const std::string& userId, const std::string& token) {
  Impl& d = *m_impl;
  if (d.state != ClientState::Disconnected || d.transport.isActive()) return false;
  d.state = ClientState::Connecting;
  d.requestedUserId = userId;
  // A token is of use only together with the user id it belongs to; without an id the client asks
  // for a new identity, and the Welcome may bring its token.
  d.token = userId.empty() ? std::string() : token;
  d.closeReason.clear();
  // A new session starts on a node the game named, not on the one a redirect last chose.
  d.addressesTried = 0;
  d.connectFailures.clear();
  d.openAddress();
  return true;
}

void RoomsClient::disconnect() {
  Impl& d = *m_impl;
  if (d.state == ClientState::Disconnected || d.state == ClientState::Disconnecting) return;
  d.state = ClientState::Disconnecting;
  // Nothing more is delivered from a connection the game has let go of.
  d.inbox.erase(
      std::remove_if(d.inbox.begin(), d.inbox.end(),
                     [](const Impl::Pending& p) { return !std::holds_alternative<TransportClosed>(p); }),
      d.inbox.end());
  d.closeCause = DisconnectCause::ClientDisconnect;
  // Cancels a move in progress. Otherwise the close would be taken for its halfway point and a new
  // connection opened.
  d.move = Impl::Move::None;
  d.transport.close();
}

bool RoomsClient::joinLobby(const std::string& name, LobbyType type) {
  Impl& d = *m_impl;
  if (d.state != ClientState::ConnectedToMaster && d.state != ClientState::InLobby) return false;
  // A refusal returns here. Changing from one lobby to another is allowed, and the old name and
  // room list stay until JoinedLobby arrives.
  d.stateBeforeRequest = d.state;
  d.state = ClientState::JoiningLobby;
  d.send(JoinLobby{d.nextRequest(), name, type});
  return true;
}

bool RoomsClient::leaveLobby() {
  Impl& d = *m_impl;
  if (d.state != ClientState::InLobby) return false;
  d.send(LeaveLobby{d.nextRequest()});
  return true;
}

namespace {
wire::rooms::RoomOptions toWire(const RoomOptions& o) {
  // A negative limit becomes 0; cast directly, -1 would turn into 4294967295.
  return {o.isVisible, o.isOpen, static_cast<std::uint32_t>(std::max(0, o.maxPlayers)),
          o.customRoomProperties};
}
}  // namespace

bool RoomsClient::createRoom(const std::string& name, const RoomOptions& options,
                             const StringList& expectedUsers) {
  Impl& d = *m_impl;
  if (!d.beginEntering()) return false;
  d.sendEntry(CreateRoom{d.nextRequest(), name, toWire(options), expectedUsers});
  return true;
}

bool RoomsClient::joinRoom(const std::string& name, const StringList& expectedUsers) {
  Impl& d = *m_impl;
  if (!d.beginEntering()) return false;
  d.sendEntry(JoinRoom{d.nextRequest(), name, expectedUsers});
  return true;
}

bool RoomsClient::joinOrCreateRoom(const std::string& name, const RoomOptions& options,
                                   const StringList& expectedUsers) {
  Impl& d = *m_impl;
  if (!d.beginEntering()) return false;
  d.sendEntry(JoinOrCreateRoom{d.nextRequest(), name, toWire(options), expectedUsers});
  return true;
}

bool RoomsClient::leaveRoom(bool becomeInactive) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom) return false;
  // From here on streams and remote calls stop, as they need InRoom, but the room stays readable
  // until LeftRoom arrives. A refusal sets the state back to InRoom.
  d.state = ClientState::LeavingRoom;
  d.send(LeaveRoom{d.nextRequest(), becomeInactive});
  return true;
}

bool RoomsClient::setRoomProperties(const PropertyMap& changed, const PropertyMap& expected,
                                    PropertiesDone done) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom) return false;
  // The id is taken first because the callback is filed under it: the Ack or Error with the same
  // id finds it again. The local properties stay unchanged until the service sends
  // PropertiesChanged.
  wire::RequestId reqId = d.nextRequest();
  if (done) d.pendingProperties.emplace(reqId, std::move(done));
  d.send(SetRoomProperties{reqId, changed, expected});
  return true;
}

bool RoomsClient::setRoomOpen(bool open) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom) return false;
  // The flag left out is sent as absent, not as false. The local room changes when
  // RoomFlagsChanged arrives.
  d.send(SetRoomFlags{d.nextRequest(), open, std::nullopt});
  return true;
}

bool RoomsClient::setRoomVisible(bool visible) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom) return false;
  d.send(SetRoomFlags{d.nextRequest(), std::nullopt, visible});
  return true;
}

bool RoomsClient::loadLevel(int level) {
  Impl& d = *m_impl;
  if (d.state == ClientState::InRoom && d.autoSync && isMasterClient())
    d.send(LoadLevel{d.nextRequest(), level});
  // The level load goes through the inbox, so onLevelLoad comes from service() and after the
  // messages already waiting, not from inside this call. A client that is not the master loads the
  // level for itself alone.
  d.inbox.emplace_back(Impl::LocalLevelLoad{level});
  return true;
}

bool RoomsClient::startMatch() {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom) return false;
  d.send(StartMatch{d.nextRequest()});
  return true;
}

bool RoomsClient::rollDice(int face) {
  Impl& d = *m_impl;
  // Checked before the cast to one byte, where -1 would become 255 and 256 would become 0. True
  // means sent, not accepted.
  if (d.state != ClientState::InRoom || face < 0 || face > 6) return false;
  d.send(RollDice{d.nextRequest(), static_cast<std::uint8_t>(face)});
  return true;
}

bool RoomsClient::moveToken(int token) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom || token < 0 || token > 3) return false;
  d.send(MoveToken{d.nextRequest(), static_cast<std::uint8_t>(token)});
  return true;
}

bool RoomsClient::askMatchOutcome(const std::string& matchId) {
  Impl& d = *m_impl;
  if (!isConnected() || d.state == ClientState::Connecting) return false;
  const wire::RequestId reqId = d.nextRequest();
  // Remembered because the callback names the match. A refusal or the end of the session removes
  // the entry.
  d.outcomeAsked.emplace(reqId, matchId);
  d.send(AskMatchOutcome{reqId, matchId});
  return true;
}

bool RoomsClient::quickMatch(int stake, int players) {
  Impl& d = *m_impl;
  const bool ready = d.state == ClientState::InLobby || d.state == ClientState::ConnectedToMaster;
  // The client state does not change while a match is sought, so lobby and room calls stay
  // possible. The answer comes as onQuickMatchFound, which is dropped if a room was entered
  // meanwhile.
  if (!ready || stake <= 0 || players < 2 || players > 4) return false;
  d.send(QuickMatch{d.nextRequest(), static_cast<std::uint32_t>(stake), static_cast<std::uint8_t>(players)});
  return true;
}

bool RoomsClient::cancelQuickMatch() {
  Impl& d = *m_impl;
  if (!isConnected()) return false;
  d.send(CancelQuickMatch{d.nextRequest()});
  return true;
}

NetObject RoomsClient::instantiate(const std::string& resource, const Pose& pose, std::uint8_t group,
                                   const ValueList& data) {
  Impl& d = *m_impl;
  if (d.state != ClientState::InRoom || d.nextObjectSeq >= wire::kObjectIdsPerActor) return {};
  // Each actor has its own block of ids, so clients can number objects without asking the service.
  // If a block held 1000 ids, actor 3's second object would be 3 * 1000 + 2 = 3002. The check
  // above keeps the number inside the block; when it is used up, or outside a room, the handle
  // returned is empty.
  std::uint32_t id = d.localActor * wire::kObjectIdsPerActor + d.nextObjectSeq++;
  ObjectInfo info{id, d.localActor, resource, group, pose, data};
  auto object = d.addObject(info);
  d.send(Instantiate{d.nextRequest(), id, resource, group, pose, data});
  return NetObjectAccess::make(object);
}

bool RoomsClient::destroy(const NetObject& object) {
  Impl& d = *m_impl;
  auto state = NetObjectAccess::state(object);
  // Only the owner may destroy an object, and a handle whose object is already gone is refused.
  if (!state || !state->client || d.state != ClientState::InRoom || state->info.ownerActor != d.localActor)
    return false;
  d.send(DestroyObject{d.nextRequest(), state->info.objectId});
  // Removed at once, without onObjectDestroyed on this client. Should the service report the same
  // id later, its handler finds nothing and returns.
  state->client = nullptr;
  d.objectsById.erase(state->info.objectId);
  return true;
}

NetObject RoomsClient::findObject(std::uint32_t id) const {
  auto it = m_impl->objectsById.find(id);
  return it == m_impl->objectsById.end() ? NetObject() : NetObjectAccess::make(it->second);
}

std::vector<NetObject> RoomsClient::objects() const {
  std::vector<NetObject> out;
  for (const auto& [id, object] : m_impl->objectsById) out.push_back(NetObjectAccess::make(object));
  return out;
}

ClientState RoomsClient::state() const { return m_impl->state; }

bool RoomsClient::isConnected() const {
  // True also while a lobby or room request waits, including a move between nodes, when the
  // connection itself may be down for a moment. isConnectedAndReady() is the stricter test for
  // starting something new.
  ClientState s = m_impl->state;
  return s != ClientState::Disconnected && s != ClientState::Connecting && s != ClientState::Disconnecting;
}

bool RoomsClient::isConnectedAndReady() const {
  ClientState s = m_impl->state;
  return s == ClientState::ConnectedToMaster || s == ClientState::InLobby || s == ClientState::InRoom;
}

bool RoomsClient::inLobby() const { return m_impl->state == ClientState::InLobby; }
bool RoomsClient::inRoom() const {
  // LeavingRoom counts as in the room because the room data is kept until the service confirms.
  return m_impl->state == ClientState::InRoom || m_impl->state == ClientState::LeavingRoom;
}
// Points into the client: it is no longer valid once the room is left or the connection ends, so
// fetch it again after service().
const Room* RoomsClient::currentRoom() const { return m_impl->room ? &*m_impl->room : nullptr; }

bool RoomsClient::isMasterClient() const {
  return m_impl->room && m_impl->room->masterClientActor() == m_impl->localActor;
}

ActorNumber RoomsClient::localActor() const { return m_impl->localActor; }
const std::string& RoomsClient::userId() const { return m_impl->userId; }
const std::string& RoomsClient::token() const { return m_impl->token; }
ErrorCode RoomsClient::helloRefusal() const { return m_impl->helloRefusal; }
const std::string& RoomsClient::lobbyName() const { return m_impl->lobbyName; }
const std::vector<RoomInfo>& RoomsClient::roomList() const { return m_impl->roomList; }
// The position in the list of given addresses, where 0 is the main host and the fallbacks follow.
// A redirect does not change it.
std::size_t RoomsClient::addressIndex() const { return m_impl->address; }

const std::string& RoomsClient::closeReason() const { return m_impl->closeReason; }

}  // namespace ludo::net
