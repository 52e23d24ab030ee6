/*
 * Turns the server and chat port settings into an ordered list of addresses. The list is split and
 * parsed first, then a given chat port is written over every entry. A bad part ends the call with
 * no list at all, while a successful result holds at least one address.
 */
#include "app/ServerList.h"

namespace app {

using game::online::ServerAddress;

namespace {
// Strips spaces only, not tabs. The result is a view into the caller's text and must not outlive
// it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<std::vector<ServerAddress>> resolveServerList(std::string_view serverFlag,
                                                            std::string_view chatPortFlag,
                                                            const char* serverVariable,
                                                            const char* chatPortVariable,
                                                            std::string& error) {
  std::vector<ServerAddress> servers;
  // A flag replaces the variable as a whole; the two lists are never merged.
  std::string_view server = !serverFlag.empty() ? serverFlag : (serverVariable ? serverVariable : "");
  const char* serverFrom = !serverFlag.empty() ? "--server: " : "LUDO_SERVER: ";
  if (server.empty()) servers.emplace_back();
  while (!server.empty()) {
    std::size_t comma = server.find(',');
    std::string_view part = trimmed(server.substr(0, comma));
    server = comma == std::string_view::npos ? std::string_view() : server.substr(comma + 1);
    // "A, B" yields "A", then "B". "A," must be caught while the comma is still known, because the
    // emptied rest would end the loop as if the list were complete.
    if (part.empty() || (comma != std::string_view::npos && server.empty())) {
      error = std::string(serverFrom) + "an empty address in the list (expected HOST:PORT,HOST:PORT...)";
      return std::nullopt;
    }
    auto parsed = game::online::parseServerAddress(part, error);
    if (!parsed) {
      error = serverFrom + error;
      return std::nullopt;
    }
    servers.push_back(*parsed);
  }
  std::string_view chat = !chatPortFlag.empty() ? chatPortFlag : (chatPortVariable ? chatPortVariable : "");
  const char* chatFrom = !chatPortFlag.empty() ? "--chat-port: " : "LUDO_CHAT_PORT: ";
  if (!chat.empty()) {
    auto port = game::online::parsePort(chat, error);
    if (!port) {
      error = chatFrom + error;
      return std::nullopt;
    }
    for (ServerAddress& s : servers) s.chatPort = *port;
  }
  return servers;
}

}  // namespace app
