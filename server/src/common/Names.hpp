#pragma once
// Checks of the names clients choose: user ids, nick names, rooms, lobbies,
// channels, property keys, resources and method names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

bool isValidUtf8(std::string_view text);

// The reason a name is refused, or nothing when it is fine. Names are UTF-8
// without control characters, so they are safe to show and to log.
std::optional<std::string> checkName(std::string_view what, std::string_view name, std::size_t maxBytes,
                                     bool allowEmpty = false);

}  // namespace ludo::server
