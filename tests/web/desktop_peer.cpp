// The desktop side of the browser meeting test:
//   web_desktop_peer HOST ROOMS_PORT CHAT_PORT ROOM
// Prints what happens, one line each, and "met" once it has seen the browser
// player's hello; exits 1 on failure or after 60 s.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/web/Meeting.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: web_desktop_peer HOST ROOMS_PORT CHAT_PORT ROOM\n");
    return 2;
  }
  webtest::Meeting meeting("desktop", "browser", argv[4], argv[1],
                           static_cast<std::uint16_t>(std::stoi(argv[2])),
                           static_cast<std::uint16_t>(std::stoi(argv[3])));
  size_t printed = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && !meeting.failed()) {
    meeting.service();
    for (; printed < meeting.lines().size(); ++printed) std::printf("%s\n", meeting.lines()[printed].c_str());
    std::fflush(stdout);
    if (meeting.done()) {
      // a little longer, so the browser's side gets this side's hello too
      for (int i = 0; i < 100; ++i) {
        meeting.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      std::printf("met\n");
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 1;
}
