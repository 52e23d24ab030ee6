#pragma once
// The game's client of the rooms service. It does its network work and
// delivers every callback inside service(), which the game calls once per
// frame tick on its main thread; nothing runs on another thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ludo/net/NetObject.hpp"
#include "ludo/net/NetTypes.hpp"

namespace ludo::net {

// The callbacks of the rooms service. Override what you need; a listener
// must be removed before it is destroyed.
class RoomsListener {
 public:
  virtual ~RoomsListener() = default;

  // Connected and welcomed by the service; also after leaving a room, when
  // the client is back on the service's master side and in no lobby.
  virtual void onConnectedToMaster() {}
  virtual void onJoinedLobby() {}
  virtual void onLeftLobby() {}
  // The whole list on joining a lobby, then the rooms that changed.
  virtual void onRoomListUpdate(const std::vector<RoomInfo>& rooms) {}
  // Only to the client that created the room, before onJoinedRoom.
  virtual void onCreatedRoom() {}
  virtual void onCreateRoomFailed(ErrorCode code, const std::string& message) {}
  virtual void onJoinedRoom() {}
  virtual void onJoinRoomFailed(ErrorCode code, const std::string& message) {}
  virtual void onLeftRoom() {}
  virtual void onDisconnected(DisconnectCause cause) {}
  // Only the keys that changed; a nil value means the key was removed.
  virtual void onRoomPropertiesChanged(const PropertyMap& changed) {}
  virtual void onPlayerEnteredRoom(const Player& player) {}
  virtual void onPlayerLeftRoom(const Player& player) {}
  virtual void onMasterClientSwitched(const Player& newMaster) {}
  // The master loaded a level for the room (or this client is the master
  // and called loadLevel); also on entering a room whose level is set.
  virtual void onLevelLoad(int level) {}
  // Another member's object, or one cached in a room this client entered.
  virtual void onObjectCreated(NetObject object) {}
  // Just before the handle goes empty.
  virtual void onObjectDestroyed(NetObject object) {}
  // A remote call whose object has no handler for the method.
  virtual void onRemoteCall(NetObject target, const RemoteCall& call) {}
  // An Error answer that none of the callbacks above reports.
  virtual void onServerError(const ServerError& error) {}
  // The refereed match of the room: what happened and the whole match after it, in the
  // service's order (`update.seq` counts up from 1).
  virtual void onMatchUpdate(const wire::rooms::MatchUpdate& update) {}
  // The answer to askMatchOutcome(): how the match ended for this user, or nothing when the
  // service knows no end of it (still under way, forgotten, or a service that never held it).
  virtual void onMatchOutcome(const std::string& matchId,
                              const std::optional<wire::rooms::MatchRecord>& record) {}
  // Partners for the quick match asked for were found: enter `found.room` to play them.
  virtual void onQuickMatchFound(const wire::rooms::QuickMatchFound& found) {}
};

enum class ClientState {
  Disconnected,
  Connecting,
  ConnectedToMaster,
  JoiningLobby,
  InLobby,
  JoiningRoom,
  InRoom,
  LeavingRoom,
  Disconnecting,
};

class Room;

class RoomsClient {
 public:
  explicit RoomsClient(ClientSettings settings);
  ~RoomsClient();
  RoomsClient(const RoomsClient&) = delete;
  RoomsClient& operator=(const RoomsClient&) = delete;

  void addListener(RoomsListener* listener);
  void removeListener(RoomsListener* listener);

  // Does the network work that is ready and delivers the callbacks, in the
  // order the service sent their messages.
  void service();
  // While paused, service() still keeps the connection but holds callbacks
  // back (for example during a scene load) and delivers them once resumed.
  void setDeliveryPaused(bool paused);

  // The nick name goes with the connection and with every room entered.
  void setNickName(const std::string& nickName);
  const std::string& nickName() const;
  // The application version the next connect() announces; rooms of
  // different versions never meet.
  void setGameVersion(const std::string& version);
  const std::string& gameVersion() const;
  // When on, the master's level loads are followed (see onLevelLoad).
  void setAutomaticallySyncScene(bool on);

  // Connects as `userId` with the `token` the service issued with it; with no user id the
  // service issues a new one (see userId() and token() once connected). Requests return false
  // when they cannot be sent in the current state.
  bool connect(const std::string& userId = {}, const std::string& token = {});
  void disconnect();

  bool joinLobby(const std::string& name, LobbyType type = LobbyType::Default);
  bool leaveLobby();
  bool createRoom(const std::string& name, const RoomOptions& options, const StringList& expectedUsers = {});
  bool joinRoom(const std::string& name, const StringList& expectedUsers = {});
  bool joinOrCreateRoom(const std::string& name, const RoomOptions& options,
                        const StringList& expectedUsers = {});
  // Players are not kept inactive by this service, so becoming inactive is
  // the same as leaving.
  bool leaveRoom(bool becomeInactive = false);

  // Whether the service applied a property change; on false the room's
  // properties already show the values that made it fail.
  using PropertiesDone = std::function<void(bool applied)>;

  // Sends only the given keys (nil removes one). With `expected`, the
  // service applies them only if those keys hold those values (nil: unset)
  // at that moment, which makes a read-add-write safe: read, write with
  // the read value expected, and on failure read again and retry. The
  // local copy changes when the service's PropertiesChanged arrives, in the
  // same order on every member. Without `done`, a refusal goes to
  // onServerError; `done` also hears false when the room is left first.
  bool setRoomProperties(const PropertyMap& changed, const PropertyMap& expected = {},
                         PropertiesDone done = {});
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  // On the master: the room loads `level` (onLevelLoad here and on every
  // member, also those entering later). On anyone else: only here.
  bool loadLevel(int level);

  // The refereed match. On the master: the service starts the room's match (and closes the room).
  bool startMatch();
  // The turn holder asks for a roll; `face` 1..6 only where the service allows fixed rolls (tests).
  bool rollDice(int face = 0);
  // The turn holder moves its token `token` (0..3) with the roll on the board.
  bool moveToken(int token);
  // How this user's match `matchId` ended (a match it was away from): onMatchOutcome.
  bool askMatchOutcome(const std::string& matchId);

  // Out of a room: waits for `players` strangers' worth of a match at `stake` each
  // (onQuickMatchFound when they are found; a refusal goes to onServerError).
  bool quickMatch(int stake, int players);
  // Stops waiting for a quick match.
  bool cancelQuickMatch();

  // Creates an object owned by this client; its copies appear on the
  // other members. Empty when not in a room.
  NetObject instantiate(const std::string& resource, const Pose& pose = {}, std::uint8_t group = 0,
                        const ValueList& data = {});
  bool destroy(const NetObject& object);
  NetObject findObject(std::uint32_t id) const;
  std::vector<NetObject> objects() const;

  ClientState state() const;
  bool isConnected() const;          // welcomed by the service
  bool isConnectedAndReady() const;  // connected and not waiting for a lobby or room answer
  bool inLobby() const;
  bool inRoom() const;
  // The current room, valid until the next service() call; null when in none.
  const Room* currentRoom() const;
  bool isMasterClient() const;
  ActorNumber localActor() const;
  const std::string& userId() const;
  // The secret that goes with userId(): the one given to connect(), or the one the service issued.
  const std::string& token() const;
  const std::string& lobbyName() const;
  // The lobby's rooms, kept up to date from the updates.
  const std::vector<RoomInfo>& roomList() const;
  // Why the service last closed the connection, if it said; after a connect() that reached none
  // of several addresses, what each of them said.
  const std::string& closeReason() const;
  // Which of the addresses given the client is on (or reached last): 0 the settings' host:port,
  // i their fallbacks[i - 1]. The next connect() tries it first. A redirect to the node holding
  // a room does not change it.
  std::size_t addressIndex() const;
  // The code of the service's refusal of the last Hello (HelloRefused), e.g. BadCredential.
  ErrorCode helloRefusal() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

// The room this client is in, as the service last told it.
class Room {
 public:
  const std::string& name() const { return m_name; }
  const std::string& lobby() const { return m_lobby; }
  int playerCount() const { return static_cast<int>(m_players.size()); }
  int maxPlayers() const { return m_maxPlayers; }
  bool isOpen() const { return m_open; }
  bool isVisible() const { return m_visible; }
  const std::vector<Player>& players() const { return m_players; }
  const Player* player(ActorNumber actor) const;
  ActorNumber masterClientActor() const { return m_master; }
  const PropertyMap& customProperties() const { return m_properties; }
  // Null when the key is not set.
  const Value* property(const std::string& key) const;
  std::optional<int> level() const { return m_level; }

 private:
  friend struct RoomsClient::Impl;
  std::string m_name;
  std::string m_lobby;
  int m_maxPlayers = 0;
  bool m_open = true;
  bool m_visible = true;
  std::vector<Player> m_players;
  ActorNumber m_master = 0;
  PropertyMap m_properties;
  std::optional<int> m_level;
};

}  // namespace ludo::net
