#pragma once
// Everything ludo-server can be told by flags or LUDO_SERVER_* variables.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ludo::server {

using Millis = std::chrono::milliseconds;

// What every connection of either service is held to.
struct ConnectionLimits {
  std::size_t maxMessageBytes = 16 * 1024;              // larger: error answer, message dropped
  std::size_t hardMessageBytes = 1024 * 1024;           // larger still: the connection is closed
  std::size_t maxQueuedBytes = 4 * 1024 * 1024;         // unsent answers of a reader too slow to keep up
  std::size_t maxTotalQueuedBytes = 256 * 1024 * 1024;  // the same for every connection together
  Millis handshakeTimeout{5000};
  Millis helloTimeout{5000};  // from the WebSocket handshake to Hello
  Millis idleTimeout{4000};   // silence that ends a connection; pings at half of it
  double messagesPerSecond = 100;
  double messageBurst = 200;
  double strikesAllowed = 10;  // bad or excess messages before the connection is closed
  double strikesForgivenPerSecond = 0.2;
  std::size_t maxConnections = 10000;
  std::size_t maxNameBytes = 64;  // user ids, nick names, room, lobby, channel, method names
  Millis busyLag{10};             // a loop this late turns new connections and rooms away
  // This process's made-up name, which a plain GET of /ludo-instance on the
  // rooms port answers: how a node checks that its public address is its own.
  std::string instance;
};

struct RoomsLimits {
  std::size_t maxRooms = 10000;
  std::uint32_t maxPlayersPerRoom = 16;
  std::size_t maxProperties = 64;                // keys per room
  std::size_t maxPropertyBytes = 1024;           // one encoded value
  std::size_t maxRoomPropertyBytes = 16 * 1024;  // all keys and values of a room
  std::size_t maxObjectsPerRoom = 256;
  // Encoded objects and their last streams together: what a newcomer is
  // sent on entering, so it must fit a connection's queue with the properties.
  std::size_t maxRoomObjectBytes = 1024 * 1024;
  std::size_t maxListedRooms = 500;  // rooms in one lobby list
  Millis lobbyUpdateInterval{100};   // room-list changes are gathered this long
  // Failed entries by room name (no such room, closed, full) allowed per client address in a
  // minute, over all its connections and threads: a room's code is its only key.
  std::uint32_t failedJoinsPerMinute = 10;
};

// The refereed match of a room (src/referee/).
struct MatchSettings {
  Millis turnRollLimit{15000};  // the turn holder's time to roll, then the service rolls for it
  Millis turnMoveLimit{15000};  // its time to choose a token, then the service moves the first
  Millis grace{20000};          // a seated member gone from the room keeps its seat this long
  // Tests only: every room's dice from this seed (none: the operating system's random source),
  // and RollDice faces 1..6 honoured.
  std::optional<std::uint64_t> seed;
  bool fixedRolls = false;
  // The stakes a quick match may be asked for; strangers are paired only at the same stake.
  std::vector<std::uint32_t> quickMatchStakes{100, 500, 1000};
};

// Who is who: the identities the rooms service issues and what it keeps of each user.
struct UserSettings {
  double identitiesPerMinute = 30;                     // new user ids per client address (twice at once)
  Millis keepMatchRecords{7LL * 24 * 60 * 60 * 1000};  // how long a player's match results are kept
};

struct ChatLimits {
  std::size_t historyLength = 100;  // messages kept per channel
  std::size_t maxMessageBytes = 1024;
  std::size_t maxChannelsPerConnection = 16;
  std::size_t maxChannels = 10000;
};

struct RedisAddress {
  std::string host;
  std::uint16_t port = 0;
};

// Several nodes serving one realm through Redis (see src/cluster/): one
// Redis, or the primary the sentinels name. Neither: this process runs alone.
struct ClusterSettings {
  std::string redisHost;
  std::uint16_t redisPort = 6379;
  std::vector<RedisAddress> sentinels;  // asked for the primary, in turn
  std::string redisMaster;              // the name they know it by
  std::string redisPassword;            // from the environment only, never logged
  std::string nodeId;                   // made up when not given
  std::string publicAddress;  // where clients reach this node's rooms service; ws://bind:port when empty
  std::string publicHost;     // ... its host and port, when given
  std::uint16_t publicPort = 0;
  Millis directoryTtl{3000};  // a dead node's rooms leave the directory within this
  bool enabled() const { return !redisHost.empty() || !sentinels.empty(); }
};

struct ServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t roomsPort = 7440;
  std::uint16_t chatPort = 7441;
  std::vector<std::string> appIds{"ludo"};
  std::vector<std::string> appVersions;  // empty: any version; rooms never mix versions
  std::string logLevel = "info";
  // Threads of the rooms service, each holding its own share of the rooms;
  // 0 until parsed, then the number of cores.
  unsigned roomsThreads = 0;
  // SIGTERM drains for this long: the rooms running go on, nothing new is
  // taken, and the connections close when the last room does or the time is up.
  unsigned drainSeconds = 0;
  int metricsPort = -1;  // GET /metrics and /healthz on this port; -1: none, 0: any free port
  ConnectionLimits connection;
  RoomsLimits rooms;
  ChatLimits chat;
  MatchSettings match;
  UserSettings users;
  ClusterSettings cluster;  // cluster
};

// Room for the players and framing of a newcomer's snapshot beyond its
// properties and objects, in the check that the snapshot fits the queue.
constexpr std::size_t kSnapshotHeadroom = 64 * 1024;

// Parses flags and environment. On --help or a bad value it prints the reason
// and returns the process exit code in `exitCode`.
std::optional<ServerSettings> parseSettings(int argc, char** argv, int& exitCode);

}  // namespace ludo::server
