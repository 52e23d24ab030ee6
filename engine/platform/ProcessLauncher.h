#pragma once
// Starting a helper program (xdg-open) without a shell and without waiting for it.

#include <string>
#include <vector>

namespace engine::platform {

// Starts argv[0], found on PATH, with exactly these arguments: no shell ever parses them.
// Returns at once; the child is reaped in the background so no zombie is left behind. Its
// standard input and output go to /dev/null, since the console may be reading ours.
// On failure returns false and says why in `error`.
bool spawnDetached(const std::vector<std::string>& argv, std::string& error);

}  // namespace engine::platform
