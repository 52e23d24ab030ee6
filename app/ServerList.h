#pragma once
// Where the game finds the rooms and chat services: --server (or LUDO_SERVER) names one node or
// several of one realm, "A,B,C", tried in that order when one does not answer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/ServerAddress.h"

namespace app {

/// The nodes from the flag values (empty: not given), else from the environment values (null or
/// empty: not set), else the default one. Each is HOST, HOST:PORT or [IPv6]:PORT with its chat
/// service on PORT + 1, unless a chat port is given: then every node's chat is on that port.
/// Nothing, with a message naming the setting in `error`, when a part is not an address.
std::optional<std::vector<game::online::ServerAddress>> resolveServerList(std::string_view serverFlag,
                                                                          std::string_view chatPortFlag,
                                                                          const char* serverVariable,
                                                                          const char* chatPortVariable,
                                                                          std::string& error);

}  // namespace app
