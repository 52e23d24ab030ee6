#pragma once
// The inside of RoomsClient, shared with the networked-object handles.

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <variant>

#include "WsTransport.hpp"
#include "ludo/net/RoomsClient.hpp"
#include "ludo/wire/Codec.hpp"

namespace ludo::net {

using Clock = std::chrono::steady_clock;

struct NetObjectState {
  RoomsClient::Impl* client = nullptr;  // null once the object is gone
  wire::rooms::ObjectInfo info;
  std::map<std::string, NetObject::RemoteCallHandler> handlers;
  NetObject::StreamWriter writer;
  NetObject::StreamReader reader;
  double streamRate = 10;
  bool onChangeOnly = true;
  Clock::time_point nextStream{};
  std::optional<ValueList> lastSent;
  std::optional<ValueList> lastReceived;
};

struct NetObjectAccess {
  static NetObject make(const std::shared_ptr<NetObjectState>& state) { return NetObject(state); }
  static std::shared_ptr<NetObjectState> state(const NetObject& object) { return object.m_state.lock(); }
};

struct RoomsClient::Impl {
  // What waits in the inbox for the next delivery.
  struct LocalLevelLoad {
    int level;
  };
  using Pending = std::variant<wire::rooms::ServerMessage, TransportClosed, LocalLevelLoad>;

  explicit Impl(ClientSettings s) : settings(std::move(s)) {
    addresses.push_back({settings.host, settings.port});
    addresses.insert(addresses.end(), settings.fallbacks.begin(), settings.fallbacks.end());
  }

  // ---- sending
  void send(const wire::rooms::ClientMessage& message) { transport.send(wire::rooms::encode(message)); }
  wire::RequestId nextRequest() { return nextReq++; }
  // Starts a room request when the state allows one.
  bool beginEntering();
  // Sends a room request, kept so that a redirect can repeat it on another node.
  void sendEntry(wire::rooms::ClientMessage request);
  bool sendRemoteCall(NetObjectState& object, const std::string& method, RpcTarget target, ValueList args);

  // Opens the connection to addresses[address].
  void openAddress();
  // After a connect that found nobody at addresses[address]: opens the next one not yet tried.
  bool tryNextAddress(const TransportClosed& failure);

  // ---- receiving
  void pollTransport();
  void deliver(Pending& pending);
  void handle(const wire::Welcome& m);
  void handle(const wire::Error& m);
  void handle(const wire::Ack& m);
  void handle(const wire::rooms::JoinedLobby& m);
  void handle(const wire::rooms::LeftLobby& m);
  void handle(const wire::rooms::RoomList& m);
  void handle(const wire::rooms::JoinedRoom& m);
  void handle(const wire::rooms::LeftRoom& m);
  void handle(const wire::rooms::PlayerEntered& m);
  void handle(const wire::rooms::PlayerLeft& m);
  void handle(const wire::rooms::MasterSwitched& m);
  void handle(const wire::rooms::PropertiesChanged& m);
  void handle(const wire::rooms::RoomFlagsChanged& m);
  void handle(const wire::rooms::NickChanged& m);
  void handle(const wire::rooms::LevelLoaded& m);
  void handle(const wire::rooms::MatchUpdate& m);
  void handle(const wire::rooms::QuickMatchFound& m);
  void handle(const wire::rooms::ObjectCreated& m);
  void handle(const wire::rooms::ObjectDestroyed& m);
  void handle(const wire::rooms::RemoteCallReceived& m);
  void handle(const wire::rooms::StreamStateReceived& m);
  void handle(const wire::rooms::RoomElsewhere& m);
  void handle(const wire::rooms::MatchOutcome& m);
  void handle(const TransportClosed& m);
  void handle(const LocalLevelLoad& m);

  void runRemoteCall(const std::shared_ptr<NetObjectState>& object, const RemoteCall& call);
  void writeStreams(Clock::time_point now);
  void forgetRoom();
  void finishProperties(wire::RequestId reqId, bool applied);
  std::shared_ptr<NetObjectState> addObject(const wire::rooms::ObjectInfo& info);

  // Calls `f` on every listener, also if one removes itself or another meanwhile.
  template <class F>
  void notify(F&& f) {
    std::vector<RoomsListener*> current = listeners;
    for (RoomsListener* listener : current)
      if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) f(*listener);
  }

  ClientSettings settings;
  WsTransport transport;
  std::vector<RoomsListener*> listeners;
  std::deque<Pending> inbox;
  std::vector<WsTransport::Event> events;

  ClientState state = ClientState::Disconnected;
  ClientState stateBeforeRequest = ClientState::Disconnected;  // to go back to when a request fails
  std::string requestedUserId;
  std::string userId;
  std::string token;  // given to connect(), or issued in the Welcome
  ErrorCode helloRefusal = ErrorCode::BadMessage;
  std::map<wire::RequestId, std::string> outcomeAsked;  // match ids by request
  std::string nickName;
  std::string lobbyName;
  std::string closeReason;
  std::optional<DisconnectCause> closeCause;  // set when we close for a known reason
  bool autoSync = false;
  bool paused = false;
  bool servicing = false;
  wire::RequestId nextReq = 1;

  std::optional<Room> room;
  ActorNumber localActor = 0;
  std::map<std::uint32_t, std::shared_ptr<NetObjectState>> objectsById;
  std::uint32_t nextObjectSeq = 1;
  std::vector<RoomInfo> roomList;
  std::map<wire::RequestId, RoomsClient::PropertiesDone> pendingProperties;

  // A room held by another node of the service: the connection moves there
  // and repeats the room request, unseen by the game.
  enum class Move { None, Closing, Connecting };
  Move move = Move::None;
  std::optional<wire::rooms::ClientMessage> entryRequest;
  int redirects = 0;

  // The nodes the game was given, host:port first. connect() starts at the one that answered
  // last and goes round them once; a redirect's node is never kept for the next connect().
  std::vector<ServiceAddress> addresses;
  std::size_t address = 0;
  std::size_t addressesTried = 0;  // by this connect()
  std::string connectFailures;     // what each address tried said, for closeReason()
};

}  // namespace ludo::net
