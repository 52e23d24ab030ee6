#include "app/WebConsole.h"

#include <string>

#include "engine/backends/headless/Console.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace app {
namespace {
engine::headless::Console* g_console = nullptr;
}

void setWebConsole(engine::headless::Console* console) { g_console = console; }

void announceWebConsole() {
#ifdef __EMSCRIPTEN__
  EM_ASM({ Module.ludoStarted(); });
#endif
}

}  // namespace app

// The page calls this through Module.ccall; the answer stays valid until the next call.
extern "C"
#ifdef __EMSCRIPTEN__
    EMSCRIPTEN_KEEPALIVE
#endif
    const char*
    ludo_console_execute(const char* line) {
  static std::string answer;
  if (!app::g_console) {
    answer = R"({"ok":false,"error":"the console is not ready"})";
  } else {
    answer = app::g_console->execute(line ? line : "").dump();
  }
  return answer.c_str();
}
