#pragma once
// The browser build's console: the page's window.ludo.command(line) runs one
// line as the headless console would and gets its JSON answer, so the same
// scripts drive the game in a page and on standard input.

namespace engine::headless {
class Console;
}

namespace app {

/// The console the page's commands go to; it must live as long as the page.
void setWebConsole(engine::headless::Console* console);

/// Tells the page that commands are taken from now on.
void announceWebConsole();

}  // namespace app
