#pragma once
// The console's `match` command: the online match of the loaded match scene
// seen and driven from the console (its state, a fixed roll through the
// match's own fixed-roll control, waits in real time). See docs/console.md.
namespace engine::headless {
class Console;
}

namespace app {

/// Adds `match ...` to the console.
void addMatchCommands(engine::headless::Console& console);

}  // namespace app
