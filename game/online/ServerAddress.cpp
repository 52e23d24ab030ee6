/*
 * Turns typed text into a host and two ports, and an address back into text for messages.
 * parseServerAddress splits the text, checks the host's characters and leaves the port part to
 * parsePort, whose message it wraps in its own. Both return nullopt on failure with the reason in
 * error, and leave error untouched on success.
 */
#include "game/online/ServerAddress.h"

#include <cctype>

namespace game::online {

std::string ServerAddress::describe() const {
  // A colon in the host means IPv6, and the brackets keep it apart from the port: host ::1 with
  // the default ports reads [::1]:7440 (chat port 7441).
  bool v6 = host.find(':') != std::string::npos;
  std::string shown = v6 ? "[" + host + "]" : host;
  return shown + ":" + std::to_string(roomsPort) + " (chat port " + std::to_string(chatPort) + ")";
}

std::optional<std::uint16_t> parsePort(std::string_view text, std::string& error) {
  // Five characters at most keep value at 99999 or below, so the sum cannot overflow a 32-bit
  // unsigned before the range check.
  if (text.empty() || text.size() > 5) {
    error = "a port is a number from 1 to 65535, not \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  unsigned value = 0;
  for (char c : text) {
    // isdigit is undefined for negative values, which a plain char may hold, hence the cast.
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      error = "a port is a number from 1 to 65535, not \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    value = value * 10 + unsigned(c - '0');
  }
  if (value < 1 || value > 65535) {
    error = "a port is a number from 1 to 65535, not \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<ServerAddress> parseServerAddress(std::string_view text, std::string& error) {
  auto bad = [&](const std::string& why) {
    error = "the server address \"" + std::string(text) + "\" " + why + " (expected HOST or HOST:PORT)";
    return std::nullopt;
  };
  // Starts with the default ports, which stay when the text names only a host.
  ServerAddress out;
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string_view::npos) return bad("has no closing ]");
    // For [::1]:7440 close is 4, so the three characters from index 1 give ::1 and rest is :7440.
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return bad("has something after ] that is not :PORT");
      port = rest.substr(1);
      if (port.empty()) return bad("has an empty port");
    }
  } else if (auto colon = text.find(':'); colon != std::string_view::npos) {
    if (text.find(':', colon + 1) != std::string_view::npos)
      return bad("has more than one : (write IPv6 as [::1]:7440)");
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) return bad("has an empty port");
  }
  if (host.empty()) return bad("has no host");
  for (char c : host) {
    // hosts are names or numeric addresses; anything else is a typing mistake
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_'))
      return bad("has a character that no host name has");
  }
  out.host = std::string(host);
  if (!port.empty()) {
    std::string portError;
    auto p = parsePort(port, portError);
    if (!p) return bad("has a bad port: " + portError);
    // PORT + 1 would wrap to 0 in 16 bits.
    if (*p == 65535) return bad("leaves no port for the chat service (PORT + 1)");
    out.roomsPort = *p;
    out.chatPort = static_cast<std::uint16_t>(*p + 1);
  }
  return out;
}

}  // namespace game::online
