/*
 * Collects bytes from a descriptor, cuts them into lines and writes each command's JSON answer as
 * one line. Complete lines already buffered run before the next poll, so idle gets its turn once
 * they are used up. Quit is tested before each line, and lines after it stay unrun.
 */
#include "app/ConsoleLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "engine/backends/headless/Console.h"
#include "engine/core/World.h"

namespace app {

int runConsoleOnline(engine::headless::Console& console, int inputFd, std::ostream& out,
                     const std::function<void()>& idle) {
  std::string pending;
  bool ended = false;
  auto runLine = [&](const std::string& line) {
    if (line.empty() || line[0] == '#') return;  // blank lines and comments in scripts
    // The replace handler keeps invalid UTF-8 in an answer from making dump throw.
    out << console.execute(line).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
  };
  while (!console.quitRequested() && !console.world().quitRequested()) {
    if (auto nl = pending.find('\n'); nl != std::string::npos) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      runLine(line);
      continue;
    }
    // No complete line is left here, so a last one without a newline still runs.
    if (ended) {
      if (!pending.empty()) runLine(std::exchange(pending, {}));
      break;
    }
    pollfd p{inputFd, POLLIN, 0};
    int ready = ::poll(&p, 1, 20);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) {
      if (idle) idle();
      continue;
    }
    char buffer[4096];
    ssize_t n = ::read(inputFd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      ended = true;
      continue;
    }
    pending.append(buffer, static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace app
