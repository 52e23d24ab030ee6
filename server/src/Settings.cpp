/*
 * Turns the command line and environment variables into one ServerSettings. Each flag is bound by
 * reference to a field of the result, with an environment name, a help text and often a range, so
 * parsing fills the structure directly. Rules that involve several flags are checked after
 * parsing, and the Redis and public addresses are split into host and port there. On any failure
 * the reason is printed, exitCode is set and nothing is returned; the caller gets settings only
 * when every check has passed.
 */
#include "Settings.hpp"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

namespace ludo::server {
namespace {

// A duration flag in milliseconds.
// HOST:PORT, the port after the last colon so that a bare IPv6 address reads
// too, the host maybe in brackets.
bool splitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
  // "::1:6379" and "[::1]:6379" both give host "::1" and port 6379. Text without a colon, or with
  // nothing before its last one, is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string digits = text.substr(colon + 1);
  // Digits alone, five at most, so std::stoul can neither throw nor take the spaces and signs it
  // would otherwise accept. "99999" gets through here and is refused by the range test below.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long number = std::stoul(digits);
  if (number == 0 || number > 65535) return false;
  // The outputs are written only once the port has passed, so a refused text leaves both as they
  // were.
  host = text.substr(0, colon);
  // Needs at least one character between the brackets; "[]" stays as it is, and splitAddress()
  // then refuses it for its brackets.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  port = static_cast<std::uint16_t>(number);
  return true;
}

// "ws://HOST:PORT", maybe with a last "/", the host maybe an IPv6 address in
// brackets: what the game's client follows when sent to another node.
bool splitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
  const std::string scheme = "ws://";
  if (address.rfind(scheme, 0) != 0) return false;
  std::string rest = address.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  return splitHostPort(rest, host, port) && host.find_first_of("/[]@ ") == std::string::npos;
}

// The callback writes through a reference, so target must live until the app has parsed. The
// default shown in the help is read from target right here, which means the field must hold its
// default before the flag is added. Values run from 1 ms to an hour.
void addMillis(CLI::App& app, const std::string& flag, Millis& target, const std::string& env,
               const std::string& help) {
  app.add_option_function<long>(
         flag, [&target](long ms) { target = Millis(ms); }, help + " (ms)")
      ->envname(env)
      ->default_str(std::to_string(target.count()))
      ->check(CLI::Range(1L, 3600L * 1000L));
}

// A duration flag in seconds, fractions allowed (tests use short limits).
void addSeconds(CLI::App& app, const std::string& flag, Millis& target, const std::string& env,
                const std::string& help) {
  // Adding 0.5 before the cut rounds to the nearest millisecond: 2.0006 s is 2000.6, then 2001.1,
  // and ends as 2001 instead of 2000. This is right for positive values only, which the range
  // below ensures. The same lifetime rule holds for target as in addMillis().
  app.add_option_function<double>(
         flag, [&target](double s) { target = Millis(static_cast<long>(s * 1000.0 + 0.5)); }, help + " (s)")
      ->envname(env)
      ->default_str(fmt::format("{:g}", static_cast<double>(target.count()) / 1000.0))
      ->check(CLI::Range(0.05, 3600.0));
}

}  // namespace

// exitCode is written only when nothing is returned: 2 for the checks made here, or the parser's
// own code. The app refers to locals of this function, so parsing must be finished before they are
// returned or destroyed.
std::optional<ServerSettings> parseSettings(int argc, char** argv, int& exitCode) {
  ServerSettings s;
  CLI::App app{"ludo-server: the rooms service and the chat service of Ludo"};
  // Options take over these defaults as they are created, so this has to come before the first
  // add_option(). It makes the help show the value each field holds at that moment.
  app.option_defaults()->always_capture_default();

  app.add_option("--bind", s.bindAddress, "address both services listen on")->envname("LUDO_SERVER_BIND");
  app.add_option("--rooms-port", s.roomsPort, "rooms service port (0: any free port)")
      ->envname("LUDO_SERVER_ROOMS_PORT");
  app.add_option("--chat-port", s.chatPort, "chat service port (0: any free port)")
      ->envname("LUDO_SERVER_CHAT_PORT");
  // The comma splits one argument or environment value into several ids: "a,b" accepts both a and
  // b.
  app.add_option("--app-id", s.appIds, "accepted application ids")
      ->envname("LUDO_SERVER_APP_ID")
      ->delimiter(',');
  app.add_option("--app-version", s.appVersions, "accepted application versions (none given: any)")
      ->envname("LUDO_SERVER_APP_VERSION")
      ->delimiter(',');
  app.add_option("--log-level", s.logLevel, "trace, debug, info, warn, error or off")
      ->envname("LUDO_SERVER_LOG_LEVEL")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));

  // hardware_concurrency() may return 0 when the number is unknown, hence the floor of 1. It is
  // set before the flag is added so that the help shows the number for this machine.
  s.roomsThreads = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("--threads", s.roomsThreads, "threads of the rooms service, the rooms spread over them")
      ->envname("LUDO_SERVER_THREADS")
      ->check(CLI::Range(1u, 256u));

  // Up to a day. Server::run() drains only when this is above 0, and only for the first SIGTERM.
  app.add_option("--drain-seconds", s.drainSeconds,
                 "on SIGTERM, how long running rooms may go on (no new ones, no new connections) before "
                 "every connection is closed; 0: closed at once, as on SIGINT")
      ->envname("LUDO_SERVER_DRAIN_SECONDS")
      ->check(CLI::Range(0u, 86400u));

  // The flag takes no negative number, but the field is signed: Server::open() reads a negative
  // value as no metrics endpoint, which keeps that apart from 0, any free port.
  app.add_option("--metrics-port", s.metricsPort,
                 "port of GET /metrics (Prometheus) and GET /healthz; 0: any free port; none: off")
      ->envname("LUDO_SERVER_METRICS_PORT")
      ->check(CLI::Range(0, 65535));

  // A reference into s, like r, m, u, h and k further down, so the flags bound through it fill the
  // structure that is returned.
  ConnectionLimits& c = s.connection;
  // From 256 bytes to 1 MiB, while the hard limit below goes from 1 KiB to 64 MiB. The ranges
  // overlap, so each value can be valid alone and the pair still be the wrong way round; that is
  // tested after parsing.
  app.add_option("--max-message-bytes", c.maxMessageBytes, "largest message answered normally")
      ->envname("LUDO_SERVER_MAX_MESSAGE_BYTES")
      ->check(CLI::Range(std::size_t{256}, std::size_t{1} << 20));
  app.add_option("--hard-message-bytes", c.hardMessageBytes, "message size that closes the connection")
      ->envname("LUDO_SERVER_HARD_MESSAGE_BYTES")
      ->check(CLI::Range(std::size_t{1024}, std::size_t{64} << 20));
  // Not free to be chosen alone: after parsing it is weighed against the limits for a room's
  // objects and properties.
  app.add_option("--max-queued-bytes", c.maxQueuedBytes, "unsent bytes that close a slow connection")
      ->envname("LUDO_SERVER_MAX_QUEUED_BYTES")
      ->check(CLI::PositiveNumber);
  // Shared by both services, as Server makes one send budget from it and hands that to the rooms
  // listeners and the chat listener alike.
  app.add_option("--max-total-queued-bytes", c.maxTotalQueuedBytes,
                 "unsent bytes of all connections together; past it the ones behind are closed")
      ->envname("LUDO_SERVER_MAX_TOTAL_QUEUED_BYTES")
      ->check(CLI::PositiveNumber);
  addMillis(app, "--handshake-timeout-ms", c.handshakeTimeout, "LUDO_SERVER_HANDSHAKE_TIMEOUT_MS",
            "WebSocket handshake limit");
  addMillis(app, "--hello-timeout-ms", c.helloTimeout, "LUDO_SERVER_HELLO_TIMEOUT_MS",
            "time allowed before Hello");
  addMillis(
      app, "--idle-timeout-ms", c.idleTimeout, "LUDO_SERVER_IDLE_TIMEOUT_MS",
      "silence that ends a connection, pinged at half of it; also how long what it is sent may go unread");
  app.add_option("--rate", c.messagesPerSecond, "messages per second per connection")
      ->envname("LUDO_SERVER_RATE")
      ->check(CLI::PositiveNumber);
  app.add_option("--burst", c.messageBurst, "messages a connection may send at once")
      ->envname("LUDO_SERVER_BURST")
      ->check(CLI::PositiveNumber);
  app.add_option("--strikes", c.strikesAllowed, "bad or excess messages before a connection is closed")
      ->envname("LUDO_SERVER_STRIKES")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-connections", c.maxConnections, "connections per service")
      ->envname("LUDO_SERVER_MAX_CONNECTIONS")
      ->check(CLI::PositiveNumber);
  addMillis(app, "--busy-lag-ms", c.busyLag, "LUDO_SERVER_BUSY_LAG_MS",
            "how late the event loop may run before new connections and rooms are turned away");
  app.add_option("--max-name-bytes", c.maxNameBytes,
                 "longest user id, nick name, room, lobby or channel name (room for the ids it issues)")
      ->envname("LUDO_SERVER_MAX_NAME_BYTES")
      ->check(CLI::Range(24, 1024));

  RoomsLimits& r = s.rooms;
  app.add_option("--max-rooms", r.maxRooms, "rooms at once")
      ->envname("LUDO_SERVER_MAX_ROOMS")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-players", r.maxPlayersPerRoom, "players per room")
      ->envname("LUDO_SERVER_MAX_PLAYERS")
      ->check(CLI::Range(1, 255));
  app.add_option("--max-properties", r.maxProperties, "property keys per room")
      ->envname("LUDO_SERVER_MAX_PROPERTIES")
      ->check(CLI::Range(1, 1000));
  app.add_option("--max-property-bytes", r.maxPropertyBytes, "encoded size of one property value")
      ->envname("LUDO_SERVER_MAX_PROPERTY_BYTES")
      ->check(CLI::PositiveNumber);
  // Counts, together with --max-room-object-bytes, towards the least that --max-queued-bytes may
  // be, so raising either can call for raising that too.
  app.add_option("--max-room-property-bytes", r.maxRoomPropertyBytes,
                 "encoded size of all properties of a room")
      ->envname("LUDO_SERVER_MAX_ROOM_PROPERTY_BYTES")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-objects", r.maxObjectsPerRoom, "networked objects per room")
      ->envname("LUDO_SERVER_MAX_OBJECTS")
      ->check(CLI::Range(1, 100000));
  app.add_option("--max-room-object-bytes", r.maxRoomObjectBytes,
                 "encoded size of a room's objects and their last streams")
      ->envname("LUDO_SERVER_MAX_ROOM_OBJECT_BYTES")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-listed-rooms", r.maxListedRooms, "rooms in one lobby list")
      ->envname("LUDO_SERVER_MAX_LISTED_ROOMS")
      ->check(CLI::Range(1, 4000));
  addMillis(app, "--lobby-update-ms", r.lobbyUpdateInterval, "LUDO_SERVER_LOBBY_UPDATE_MS",
            "how long room-list changes are gathered");
  // Server also gives this number to the RoomShards object that all rooms threads share.
  app.add_option("--failed-joins-per-minute", r.failedJoinsPerMinute,
                 "failed entries by room name allowed per client address in a minute")
      ->envname("LUDO_SERVER_FAILED_JOINS_PER_MINUTE")
      ->check(CLI::Range(1, 100000));

  MatchSettings& m = s.match;
  addSeconds(app, "--turn-roll-seconds", m.turnRollLimit, "LUDO_SERVER_TURN_ROLL_SECONDS",
             "a refereed match's time to roll before the service rolls for the turn holder");
  addSeconds(app, "--turn-move-seconds", m.turnMoveLimit, "LUDO_SERVER_TURN_MOVE_SECONDS",
             "a refereed match's time to choose a token before the service moves the first");
  addMillis(app, "--match-grace-ms", m.grace, "LUDO_SERVER_MATCH_GRACE_MS",
            "how long a player gone from a refereed match keeps its seat");
  // Written by a callback, so the seed is touched only when the flag or its environment variable
  // is given.
  app.add_option_function<std::uint64_t>(
         "--match-seed", [&m](std::uint64_t seed) { m.seed = seed; },
         "tests only: every match's dice from this seed (default: the operating system's random source)")
      ->envname("LUDO_SERVER_MATCH_SEED");
  app.add_flag("--match-fixed-rolls", m.fixedRolls, "tests only: RollDice may name its face")
      ->envname("LUDO_SERVER_MATCH_FIXED_ROLLS");
  // Each stake in the comma-separated list is checked against the range by itself, so one bad
  // number refuses the whole list.
  app.add_option("--quick-match-stakes", m.quickMatchStakes, "the stakes a quick match may be asked for")
      ->envname("LUDO_SERVER_QUICK_MATCH_STAKES")
      ->delimiter(',')
      ->check(CLI::Range(1u, 1000000000u));

  UserSettings& u = s.users;
  app.add_option("--identities-per-minute", u.identitiesPerMinute,
                 "new user ids issued to one client address in a minute (twice as many at once)")
      ->envname("LUDO_SERVER_IDENTITIES_PER_MINUTE")
      ->check(CLI::Range(1.0, 1000000.0));
  // Hours become milliseconds: 168 gives 604,800,000. The longest, 8760, gives 31,536,000,000,
  // which no longer fits 32 bits, hence long long. The shortest, 0.0003, is just over a second.
  app.add_option_function<double>(
         "--match-record-hours",
         [&u](double hours) { u.keepMatchRecords = Millis(static_cast<long long>(hours * 3600 * 1000)); },
         "how long the server remembers how a player's match ended, for a player who was away (hours)")
      ->envname("LUDO_SERVER_MATCH_RECORD_HOURS")
      ->default_str("168")
      ->check(CLI::Range(0.0003, 8760.0));

  ChatLimits& h = s.chat;
  // 0 is allowed, unlike for the other chat limits, which start at 1.
  app.add_option("--chat-history", h.historyLength, "messages kept per channel")
      ->envname("LUDO_SERVER_CHAT_HISTORY")
      ->check(CLI::Range(0, 1000));
  app.add_option("--chat-max-message-bytes", h.maxMessageBytes, "longest chat message")
      ->envname("LUDO_SERVER_CHAT_MAX_MESSAGE_BYTES")
      ->check(CLI::Range(1, 8192));
  app.add_option("--chat-max-subscriptions", h.maxChannelsPerConnection, "channels per connection")
      ->envname("LUDO_SERVER_CHAT_MAX_SUBSCRIPTIONS")
      ->check(CLI::Range(1, 1000));
  app.add_option("--chat-max-channels", h.maxChannels, "channels at once")
      ->envname("LUDO_SERVER_CHAT_MAX_CHANNELS")
      ->check(CLI::PositiveNumber);

  // cluster: joining other nodes through Redis
  ClusterSettings& k = s.cluster;
  // Kept in a local because the settings hold host and port apart; it is split after parsing, when
  // a mistake can be reported with a message of its own.
  std::string redis;
  app.add_option("--redis", redis, "HOST:PORT of the Redis that joins this node to a cluster (none: alone)")
      ->envname("LUDO_SERVER_REDIS");
  // Also split after parsing, one entry at a time, into k.sentinels.
  std::vector<std::string> sentinels;
  app.add_option(
         "--redis-sentinel", sentinels,
         "HOST:PORT of Redis Sentinels, comma-separated, which name the primary to use (instead of --redis)")
      ->envname("LUDO_SERVER_REDIS_SENTINEL")
      ->delimiter(',');
  app.add_option("--redis-master", k.redisMaster, "the name under which the sentinels watch the primary")
      ->envname("LUDO_SERVER_REDIS_MASTER");
  app.add_option("--node-id", k.nodeId, "this node's name in the cluster (made up when not given)")
      ->envname("LUDO_SERVER_NODE_ID");
  // May be left out: Server::open() then derives an address from the bind address and the port in
  // use.
  app.add_option("--public-address", k.publicAddress,
                 "ws://host:port where clients reach this node's rooms service")
      ->envname("LUDO_SERVER_PUBLIC_ADDRESS");
  // The shared helper lets in anything from 1 ms; the floor of 1000 ms is applied further down,
  // and only for a cluster.
  addMillis(app, "--directory-ttl-ms", k.directoryTtl, "LUDO_SERVER_DIRECTORY_TTL_MS",
            "how long a silent node's rooms stay in the directory");

  try {
    // Reads the arguments first and the environment for options not given there, and throws on a
    // bad value. A request for help arrives as an exception too; app.exit() then prints the help
    // and returns 0, so getting no settings back does not always mean an error.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = app.exit(e);
    return std::nullopt;
  }
  // Checked here because the option itself is not marked as required, and an empty list would
  // leave no application id to accept.
  if (s.appIds.empty()) {
    std::fprintf(stderr, "ludo-server: --app-id needs at least one application id\n");
    exitCode = 2;
    return std::nullopt;
  }
  // Equal values are allowed; then no size lies between a message answered normally and one that
  // closes the connection.
  if (c.hardMessageBytes < c.maxMessageBytes) {
    std::fprintf(stderr, "ludo-server: --hard-message-bytes must not be below --max-message-bytes\n");
    exitCode = 2;
    return std::nullopt;
  }
  // A newcomer is sent the whole room at once, so a full room has to fit in one connection's
  // queue. With 4000 bytes of objects and 1000 of properties, the queue must hold 5000 plus the
  // headroom. Otherwise joining a room that keeps within its own limits could close the connection
  // as too slow.
  if (r.maxRoomObjectBytes + r.maxRoomPropertyBytes + kSnapshotHeadroom > c.maxQueuedBytes) {
    std::fprintf(stderr,
                 "ludo-server: --max-queued-bytes (%zu) must hold a whole room for a newcomer: "
                 "--max-room-object-bytes + --max-room-property-bytes + %zu = %zu\n",
                 c.maxQueuedBytes, kSnapshotHeadroom,
                 r.maxRoomObjectBytes + r.maxRoomPropertyBytes + kSnapshotHeadroom);
    exitCode = 2;
    return std::nullopt;
  }
  // The two are different ways to find the primary, a fixed address or asking the sentinels, so
  // giving both would leave it open which one counts.
  if (!redis.empty() && !sentinels.empty()) {
    std::fprintf(stderr, "ludo-server: give --redis or --redis-sentinel, not both\n");
    exitCode = 2;
    return std::nullopt;
  }
  if (!sentinels.empty() && k.redisMaster.empty()) {
    std::fprintf(stderr, "ludo-server: --redis-sentinel needs --redis-master, the name the sentinels know\n");
    exitCode = 2;
    return std::nullopt;
  }
  // Fills the host and port straight into the settings, and so has to stay ahead of the
  // k.enabled() test below. Without --redis the split is skipped, as an empty text would be
  // refused.
  if (!redis.empty() && !splitHostPort(redis, k.redisHost, k.redisPort)) {
    std::fprintf(stderr, "ludo-server: --redis must be HOST:PORT, not \"%s\"\n", redis.c_str());
    exitCode = 2;
    return std::nullopt;
  }
  // The first bad entry ends parsing: in "a:26379,b" the first is stored and the second, having no
  // port, is reported by its text.
  for (const std::string& sentinel : sentinels) {
    RedisAddress at;
    if (!splitHostPort(sentinel, at.host, at.port)) {
      std::fprintf(stderr, "ludo-server: --redis-sentinel wants HOST:PORT,HOST:PORT..., not \"%s\"\n",
                   sentinel.c_str());
      exitCode = 2;
      return std::nullopt;
    }
    k.sentinels.push_back(at);
  }
  // What follows concerns a cluster only; a node that runs alone has neither its public address
  // nor its directory time looked at.
  if (k.enabled()) {
    // A password never goes on the command line, where every user of the machine can read it.
    if (const char* password = std::getenv("LUDO_SERVER_REDIS_PASSWORD")) k.redisPassword = password;
    // Besides checking the form, this stores the host and port that
    // Server::publicAddressIsThisProcess() connects to. An address left empty passes, and that
    // check is then not made.
    if (!k.publicAddress.empty() && !splitAddress(k.publicAddress, k.publicHost, k.publicPort)) {
      std::fprintf(stderr,
                   "ludo-server: --public-address must be ws://HOST:PORT (the game's client needs the port), "
                   "not \"%s\"\n",
                   k.publicAddress.c_str());
      exitCode = 2;
      return std::nullopt;
    }
    // Exactly 1000 ms passes. The upper bound of an hour was already applied when the flag was
    // read.
    if (k.directoryTtl < Millis(1000)) {
      std::fprintf(stderr, "ludo-server: --directory-ttl-ms must be at least 1000\n");
      exitCode = 2;
      return std::nullopt;
    }
  }
  return s;
}

}  // namespace ludo::server
