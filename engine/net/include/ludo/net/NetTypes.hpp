#pragma once
// Types shared by the rooms client and the chat client.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ludo/wire/Messages.hpp"
#include "ludo/wire/Value.hpp"

namespace ludo::net {

using wire::ActorNumber;
using wire::ErrorCode;
using wire::LobbyType;
using wire::Pose;
using wire::PropertyMap;
using wire::RpcTarget;
using wire::StringList;
using wire::Value;
using wire::ValueList;

// One place a service listens.
struct ServiceAddress {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const ServiceAddress&) const = default;
};

// Where a service is and what this application calls itself there.
struct ClientSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  // More nodes of the same service, tried in turn by the rooms client's connect() when the one
  // before does not answer (refused, or silent past connectTimeout); host:port comes first.
  std::vector<ServiceAddress> fallbacks;
  std::string appId = "ludo";
  std::string appVersion;
  // Per address tried: a host name with several addresses has this much for each of them.
  std::chrono::milliseconds connectTimeout{5000};
  // Silence from the service that counts as a lost connection; pinged at half of it.
  std::chrono::milliseconds idleTimeout{5000};
};

enum class DisconnectCause {
  None,
  ClientDisconnect,  // disconnect() was called
  ConnectFailed,     // the service could not be reached
  ServerClosed,      // the service closed the connection (see closeReason())
  Timeout,           // the service stopped answering
  NetworkError,      // the connection broke
  HelloRefused,      // the service turned down the application id, version or credential
  ServerShutdown,    // the service is going away (close code 1001): whatever it held is gone
};

const char* describe(DisconnectCause cause);
// "host:port", an IPv6 host in brackets.
std::string describe(const ServiceAddress& address);

// An Error answer that no dedicated callback reports.
struct ServerError {
  wire::Op requestOp = wire::Op::Hello;
  ErrorCode code = ErrorCode::BadMessage;
  std::string message;
};

struct Player {
  ActorNumber actor = 0;
  std::string userId;
  std::string nickName;
};

struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool open = true;
  bool removed = false;  // in an update: the room is gone from the lobby
};

struct RoomOptions {
  bool isVisible = true;
  bool isOpen = true;
  int maxPlayers = 0;  // 0: the service's limit
  PropertyMap customRoomProperties;
};

// A remote call as its handler sees it.
struct RemoteCall {
  std::string method;
  ValueList args;
  ActorNumber sender = 0;
  bool local = false;  // a call to All running at once on its sender
};

}  // namespace ludo::net
