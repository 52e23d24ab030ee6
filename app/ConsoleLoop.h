#pragma once
// The headless console's reading loop for a game that is online: between
// command lines it keeps the network connections answering (the services
// drop a client that is silent for a few seconds), without running frames,
// so the console's virtual time still moves only when a command moves it.
#include <functional>
#include <iosfwd>

namespace engine::headless {
class Console;
}

namespace app {

/// Runs the console on a file descriptor (standard input) until quit or end of input, calling
/// `idle` about every 20 ms while no line is waiting. Returns the console's exit code.
int runConsoleOnline(engine::headless::Console& console, int inputFd, std::ostream& out,
                     const std::function<void()>& idle);

}  // namespace app
