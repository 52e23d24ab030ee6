#include "engine/backends/browser/WebPlatform.h"

#include <spdlog/spdlog.h>

#include "engine/platform/LinkPolicy.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's half lives in shell.html beside this file (Module.ludoShare and the others),
// so these stay one line each and the page can be read on its own.
// 2: the share sheet took it (it shows its own answer); 1: copied; 0: neither
EM_JS(int, ludo_web_share, (const char* subject, const char* text),
      { return Module.ludoShare(UTF8ToString(subject), UTF8ToString(text)); });
EM_JS(int, ludo_web_open_link, (const char* url), { return Module.ludoOpenLink(UTF8ToString(url)) ? 1 : 0; });
EM_JS(void, ludo_web_persist, (), { Module.ludoPersist(); });
EM_JS(int, ludo_web_vibrate, (int ms), { return Module.ludoVibrate(ms) ? 1 : 0; });
#endif

namespace engine::browser {

WebPlatform::WebPlatform(std::filesystem::path dataFolder) : DesktopPlatform(std::move(dataFolder)) {}

void WebPlatform::share(const platform::ShareRequest& request) {
#ifdef __EMSCRIPTEN__
  int how = ludo_web_share(request.subject.c_str(), request.text.c_str());
  if (how == 2) return;
  if (how == 1) {
    toast(kCopiedNotice);
    return;
  }
  spdlog::warn("Sharing failed: the page has neither a share sheet nor a clipboard");
  toast(kCopyFailedNotice);
#else
  DesktopPlatform::share(request);
#endif
}

bool WebPlatform::openLink(std::string_view url) {
  if (auto refusal = platform::linkRefusal(url)) {
    spdlog::warn("Not opening the link \"{}\": {}", url, *refusal);
    return false;
  }
#ifdef __EMSCRIPTEN__
  if (ludo_web_open_link(std::string(url).c_str()) != 0) return true;
  spdlog::warn("The link \"{}\" could not be opened: the browser refused a new tab", url);
#endif
  return false;
}

bool WebPlatform::vibrate(std::chrono::milliseconds length) {
#ifdef __EMSCRIPTEN__
  return ludo_web_vibrate(static_cast<int>(length.count())) != 0;
#else
  (void)length;
  return false;
#endif
}

void persistFiles() {
#ifdef __EMSCRIPTEN__
  ludo_web_persist();
#endif
}

}  // namespace engine::browser
