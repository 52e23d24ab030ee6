#pragma once
// The rooms service: lobbies, rooms, properties, level loads, networked
// objects, remote calls and state streams. Every event it sends names the
// sender as the service knows it, and a client can only touch the one room
// it is in.

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>

#include "Settings.hpp"
#include "common/Peer.hpp"
#include "common/ServiceBase.hpp"
#include "ludo/wire/Codec.hpp"
#include "net/WsSession.hpp"
#include "referee/Referee.hpp"
#include "rooms/LobbyBoard.hpp"
#include "rooms/QuickMatchQueues.hpp"
#include "rooms/RoomShards.hpp"
#include "rooms/RoomStore.hpp"
#include "users/UserAccess.hpp"

namespace ludo::server {

struct RoomsConnection;
class ShardRoomStore;
// The members of a room connected here, by actor number.
using RoomMembers = std::map<ActorNumber, RoomsConnection*>;

struct RoomsConnection : ClientConnection {
  using ClientConnection::ClientConnection;
  std::string nickName;
  std::optional<RoomKey> room;
  ActorNumber actor = 0;
  RoomMembers* members = nullptr;           // of its room, reached without a lookup per message
  const RoomState* roomState = nullptr;     // its room, read without a lookup (null: through the store)
  Referee* referee = nullptr;               // of its room's match, while the service referees one there
  std::optional<QuickMatchKey> quickMatch;  // the quick match it waits for, if any
  // Moving between shards: the lobby it was in, for a room it creates, and
  // to return to if the room turns it away.
  std::optional<LobbyKey> lobbyInTransit;
  bool awaitingDirectory = false;  // cluster: its request to enter a room waits on the directory
};

class RoomsService final : public ServiceBase<RoomsService, RoomsConnection, wire::rooms::ClientMessage,
                                              &wire::rooms::decodeClientMessage, wire::rooms::Hello> {
 public:
  using Connection = RoomsConnection;

  // One thread's service. With `shards`, it is shard `index` of several and
  // its store is a ShardRoomStore; without, it holds every room.
  RoomsService(asio::io_context& io, const ServerSettings& settings, std::unique_ptr<RoomStore> store,
               UserAccess users, RoomShards* shards = nullptr, std::size_t index = 0);

  /// Takes in a connection another shard sent here, then handles the request it moved for.
  void arrive(const std::shared_ptr<WsSession>& session, Connection connection,
              const std::optional<wire::rooms::ClientMessage>& request);
  /// Another shard's room changed in a lobby this shard keeps; nothing: it is gone.
  void mirrorListing(const RoomKey& room, const std::string& lobby,
                     const std::optional<wire::rooms::RoomListEntry>& entry);
  /// A new connection of the same user took over from `session`, if it is here: it leaves its
  /// room at once (its seat waits for the new one) and is closed.
  void replaced(SessionId session);
  /// On the thread that keeps the queue of `key`: `seeker` waits in it, and is paired when it can be.
  void seekQuickMatch(const QuickMatchKey& key, const Seeker& seeker);
  /// On the thread that keeps the queue of `key`: the connection waits no more.
  void stopSeekingQuickMatch(const QuickMatchKey& key, SessionId session);
  /// On the seeker's own thread: its partners were found (nothing when it no longer waits).
  void quickMatchFound(SessionId session, const wire::rooms::QuickMatchFound& found);

  void shutdown(std::function<void()> done);
  /// Before a shutdown: no new rooms, and a connection in none is closed, now or once it leaves its room.
  void drain();
  void closing(Connection& c, CloseCause cause);

  // One handler per request; public so the dispatcher can reach them.
  void handle(Connection& c, const wire::rooms::Hello& m);
  void handle(Connection& c, const wire::rooms::JoinLobby& m);
  void handle(Connection& c, const wire::rooms::LeaveLobby& m);
  void handle(Connection& c, const wire::rooms::CreateRoom& m);
  void handle(Connection& c, const wire::rooms::JoinRoom& m);
  void handle(Connection& c, const wire::rooms::JoinOrCreateRoom& m);
  void handle(Connection& c, const wire::rooms::LeaveRoom& m);
  void handle(Connection& c, const wire::rooms::SetRoomProperties& m);
  void handle(Connection& c, const wire::rooms::SetRoomFlags& m);
  void handle(Connection& c, const wire::rooms::SetNickName& m);
  void handle(Connection& c, const wire::rooms::LoadLevel& m);
  void handle(Connection& c, const wire::rooms::Instantiate& m);
  void handle(Connection& c, const wire::rooms::DestroyObject& m);
  void handle(Connection& c, const wire::rooms::RemoteCall& m);
  void handle(Connection& c, const wire::rooms::StreamState& m);
  void handle(Connection& c, const wire::rooms::StartMatch& m);
  void handle(Connection& c, const wire::rooms::RollDice& m);
  void handle(Connection& c, const wire::rooms::MoveToken& m);
  void handle(Connection& c, const wire::rooms::AskMatchOutcome& m);
  void handle(Connection& c, const wire::rooms::QuickMatch& m);
  void handle(Connection& c, const wire::rooms::CancelQuickMatch& m);

 private:
  enum class EntryMode { Create, Join, JoinOrCreate };
  // A Hello whose credential (or new identity) is settled: the connection is welcomed as `userId`.
  void welcomeUser(Connection& c, const wire::rooms::Hello& m, const std::string& userId,
                   const std::string& issuedToken);
  // A request to enter a room, kept while the directory is asked about its name.
  struct Entry {
    wire::RequestId reqId = 0;
    wire::Op op{};
    EntryMode mode{};
    std::string name;
    wire::rooms::RoomOptions options;
    wire::StringList expectedUsers;
    bool madeUp = false;  // its name was made up here, not asked for
  };
  // A room about to be made, its creator admitted.
  struct NewRoom {
    RoomState room;
    ActorNumber actor = 0;
  };
  void enterRoom(Connection& c, Entry entry);
  // Enters the room if this thread holds it (or turns the request down); false when it holds no such room.
  bool joinHeld(Connection& c, const Entry& entry);
  // The room the creator would make, or why none can be made here.
  std::optional<Refusal> prepareRoom(Connection& c, const Entry& entry, std::optional<NewRoom>& made);
  // Makes the room; one made under a name asked for spends a try by name.
  void createRoom(Connection& c, const Entry& entry, NewRoom made);
  // Seats the member in the room; one back to the seat a refereed match keeps for it (`seatHeld`)
  // takes that seat again.
  void seat(Connection& c, wire::RequestId reqId, const RoomKey& key, ActorNumber actor, bool created,
            bool seatHeld, const wire::rooms::RoomSnapshot& snapshot,
            const std::vector<StoredObject>& cached);
  // Refuses the entry unless `problem` is empty, spending a try by name when it found no room to
  // enter (none, closed, full, or the name taken); true when it refused.
  bool entryRefused(Connection& c, const Entry& entry, const std::optional<Refusal>& problem);
  // Counts a try by name against the connection's address.
  void triedName(Connection& c);
  void leaveRoom(Connection& c, wire::LeaveReason reason);
  // cluster: the directory's answers, each on this thread; the connection reads again after them.
  void awaitDirectory(Connection& c);
  Connection* directoryAnswered(SessionId id);
  void located(SessionId id, const Entry& entry, std::optional<Refusal> instead, const RoomLocation& where);
  void claimed(SessionId id, const RoomKey& key, const Entry& entry, std::optional<NewRoom> made,
               const NameClaim& claim);
  void unclaim(const RoomKey& key);
  // cluster: sends RoomElsewhere when another node holds the room; true when it did.
  bool redirected(Connection& c, wire::RequestId reqId, const RoomKey& key, const RoomLocation& where);
  // After a move from another shard: back to the lobby it came from if its
  // request left it in no room; true when that moved it on again.
  bool backToLobby(Connection& c);
  // While draining, a connection in no room goes (to another node); true when it was closed.
  bool closedForDrain(Connection& c);
  // Reads the connection's next request, or sends it where it goes next, once its last is settled.
  void settle(Connection& c);

  // Sends an Error unless `problem` is empty; true when it sent one.
  bool refused(Connection& c, wire::RequestId reqId, wire::Op op, const std::optional<Refusal>& problem);
  bool badName(Connection& c, wire::RequestId reqId, wire::Op op, const std::optional<std::string>& problem);
  bool notInRoom(Connection& c, wire::RequestId reqId, wire::Op op);
  // Refuses an entry by name from an address that failed too many of late; true when it did.
  bool triesExhausted(Connection& c, wire::RequestId reqId, wire::Op op);
  // Runs `change` (RoomState& -> std::optional<Refusal>) on the connection's
  // room; false (and an Error sent) when refused. A template: it runs for
  // every relayed message.
  template <class Change>
  bool changeRoom(Connection& c, wire::RequestId reqId, wire::Op op, const Change& change) {
    if (notInRoom(c, reqId, op)) return false;
    std::optional<Refusal> problem;
    bool found = m_store->update(*c.room, [&](RoomState& room) { problem = change(room); });
    if (!found) problem = Refusal{wire::ErrorCode::NotInRoom, "the room is gone"};
    return !refused(c, reqId, op, problem);
  }

  // The refereed match: its start, what its referee announces, and the requests it takes.
  void startReferee(Connection& c, wire::RequestId reqId);
  void announceMatch(const RoomKey& room, const RoomMembers& members, const wire::rooms::MatchUpdate& update);
  void announceTurn(const RoomMembers& members, int seat);
  // Writes the turn into the room's own properties, for the snapshot a member entering is sent.
  void syncTurn(const RoomKey& room, int seat);
  // Refuses what a device may no longer say once the service referees its room's match.
  bool refereed(Connection& c, wire::RequestId reqId, wire::Op op);
  bool matchRefused(Connection& c, wire::RequestId reqId, wire::Op op, const std::optional<std::string>& why);
  // Whether the room's referee keeps a seat for `userId`, gone within its grace; if so the room's
  // properties are brought up to date for its return.
  bool prepareReturn(const RoomKey& room, const std::string& userId);
  // Hands a roll or a move to the room's referee: Ack when played, MatchRefused when not.
  template <class Request, class Play>
  void askReferee(Connection& c, const Request& m, const Play& play);
  // A member back in a refereed room within its grace takes its seat again.
  void rejoinMatch(Connection& c);
  // A room's match ends without a result (its room closes, or the service shuts down): the
  // players whose place was not final are told it was cancelled when they come back.
  void cancelMatch(const RoomKey& room, const Referee& referee);

  // Quick matches: the connection leaves the queue it waits in (on whichever thread keeps it).
  void leaveQuickMatch(Connection& c);
  std::size_t quickMatchShard(const QuickMatchKey& key) const;

  void sendTo(Connection& c, const wire::rooms::ServerMessage& message);
  void broadcast(const RoomKey& room, const wire::rooms::ServerMessage& message, ActorNumber except = 0);
  void broadcast(const RoomMembers& members, const wire::rooms::ServerMessage& message,
                 ActorNumber except = 0);
  // Sends what `write(wire::Bytes&)` encodes to every member but `except`,
  // encoded and framed once whatever the number of receivers.
  template <class Write>
  void relay(const RoomMembers& members, ActorNumber except, const Write& write) {
    SharedBytes bytes;
    for (const auto& [actor, member] : members) {
      if (actor == except) continue;
      if (!bytes) bytes = framedWith(write);
      member->peer.send(bytes);
    }
  }
  std::string madeUpName(const char* prefix);

  // Moves the connection to the shard that holds `key` unless that is this
  // one, to be handled there; true when it moved.
  template <class Key>
  bool movedToOwner(Connection& c, const Key& key, const wire::rooms::ClientMessage& request);
  void moveTo(std::size_t shard, Connection& c, std::optional<wire::rooms::ClientMessage> request);
  bool owns(const RoomKey& key) const { return !m_shards || m_shards->shardOf(key) == m_index; }
  // Tells the lobby's list, on whichever shard keeps it, that a room changed.
  void listingChanged(const RoomKey& room, const std::string& lobby);
  std::optional<LobbyKey> lobbyOf(const Connection& c) const;

  asio::io_context& m_io;
  std::unique_ptr<RoomStore> m_store;
  UserAccess m_users;
  LobbyBoard m_lobbies;
  // Map nodes do not move: connections keep a pointer to their room's members.
  std::unordered_map<RoomKey, RoomMembers, RoomKeyHash> m_members;
  // The referees of this thread's rooms with a match; each dropped with its room.
  std::unordered_map<RoomKey, std::shared_ptr<Referee>, RoomKeyHash> m_referees;
  QuickMatchQueues m_quickMatches;  // the queues whose keys hash to this thread
  std::mt19937_64 m_random;
  RoomShards* m_shards;  // null: one thread holds every room
  std::size_t m_index;
  ShardRoomStore* m_mirror;  // the store, when it keeps other shards' listings (not with a cluster)
  RoomShards*
      m_shardsCounted;  // its rooms and members are counted there (for --max-rooms, the drain, the metrics)
  std::unique_ptr<FailedJoins> m_ownFailedJoins;  // without shards to share them
  FailedJoins* m_failedJoins;
  bool m_draining = false;
  // cluster: claims of names sent to the directory and not yet answered, by name
  std::unordered_map<RoomKey, std::size_t, RoomKeyHash> m_claiming;
  QuickMatchPairing* m_realmPairing;  // cluster: pairs the realm's seekers instead of m_quickMatches
};

}  // namespace ludo::server
