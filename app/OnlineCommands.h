#pragma once
// The console's `room` command: the online session seen and driven from the
// console (status, connect, create, join, start, leave, chat), and waits that
// run frames in real time until the network has answered. See docs/console.md.
namespace engine::headless {
class Console;
}

namespace game::online {
class OnlineSession;
}

namespace app {

/// Adds `room ...` to the console, for `session` (which must outlive the console).
void addOnlineCommands(engine::headless::Console& console, game::online::OnlineSession& session);

}  // namespace app
