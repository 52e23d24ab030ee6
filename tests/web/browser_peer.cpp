// The browser side of the meeting test: a page whose script calls
// web_meeting_start(host, roomsPort, chatPort, room) and then reads
// web_meeting_status() (JSON: done, failed, lines) while the page's frames
// service the clients over the browser's WebSocket.
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/web/Meeting.hpp"

namespace {
std::unique_ptr<webtest::Meeting> g_meeting;

void frame() {
  if (g_meeting) g_meeting->service();
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_meeting_start(const char* host, int roomsPort, int chatPort, const char* room) {
  g_meeting = std::make_unique<webtest::Meeting>("browser", "desktop", room, host,
                                                 static_cast<std::uint16_t>(roomsPort),
                                                 static_cast<std::uint16_t>(chatPort));
}

EMSCRIPTEN_KEEPALIVE const char* web_meeting_status() {
  static std::string text;
  nlohmann::json j{{"started", g_meeting != nullptr}};
  if (g_meeting) {
    j["done"] = g_meeting->done();
    j["failed"] = g_meeting->failed();
    j["lines"] = g_meeting->lines();
  }
  text = j.dump();
  return text.c_str();
}
}

int main() {
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
