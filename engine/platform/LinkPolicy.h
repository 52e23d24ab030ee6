#pragma once
// Which links the game hands to the system: web pages only, so a link can never start a
// program, open a local file or run script.

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

// Why `url` is refused, or nothing when it is an http:// or https:// link with a host.
std::optional<std::string> linkRefusal(std::string_view url);

}  // namespace engine::platform
