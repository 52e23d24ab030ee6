#pragma once
// Where the rooms and chat services live: one node's address, defaulting to
// this machine and the server's own default ports (app/ServerList reads the
// game's setting, a list of them).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::online {

inline constexpr std::string_view kDefaultServerHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultRoomsPort = 7440;
inline constexpr std::uint16_t kDefaultChatPort = 7441;
// The environment variables read when no flag is given.
inline constexpr const char* kServerVariable = "LUDO_SERVER";
inline constexpr const char* kChatPortVariable = "LUDO_CHAT_PORT";

struct ServerAddress {
  std::string host{kDefaultServerHost};
  std::uint16_t roomsPort = kDefaultRoomsPort;
  std::uint16_t chatPort = kDefaultChatPort;

  /// "host:rooms (chat port N)", for messages and logs.
  std::string describe() const;
  bool operator==(const ServerAddress&) const = default;
};

/// Reads "HOST", "HOST:PORT" or "[IPv6]:PORT"; the chat service is taken to be on PORT + 1.
/// Nothing, with a message in `error`, when the text is not an address.
std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string& error);

/// Reads a port number 1..65535; nothing, with a message in `error`, otherwise.
std::optional<std::uint16_t> parsePort(std::string_view text, std::string& error);

}  // namespace game::online
