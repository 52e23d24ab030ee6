#pragma once
// The console's `game` command: read and write the shared game state, so a
// match can be set up and played from a script.
namespace engine::headless {
class Console;
}

namespace app {
void addGameCommands(engine::headless::Console& console);
}
