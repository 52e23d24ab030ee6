#pragma once
// Where the rooms and chat services live: one setting, a flag or an
// environment variable, defaulting to this machine and the server's own
// default ports.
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

/// The address from the flag values (empty: not given), else from the environment values
/// (null or empty: not set), else the default. A chat port given on its own wins over PORT + 1.
std::optional<ServerAddress> resolveServerAddress(std::string_view serverFlag, std::string_view chatPortFlag,
                                                  const char* serverVariable, const char* chatPortVariable,
                                                  std::string& error);

}  // namespace game::online
