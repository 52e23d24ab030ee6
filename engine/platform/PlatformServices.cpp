#include "engine/platform/PlatformServices.h"

namespace engine::platform {

namespace {
// A handler may subscribe another while it runs; the copy keeps the running one alive and
// leaves the newcomer for the next event.
template <class Handler, class... Args>
void callAll(const std::vector<Handler>& handlers, Args... args) {
  std::vector<Handler> snapshot = handlers;
  for (const Handler& handler : snapshot) handler(args...);
}
}  // namespace

void PlatformServices::onFocusChanged(FocusHandler handler) {
  if (handler) m_focusHandlers.push_back(std::move(handler));
}

void PlatformServices::onQuit(QuitHandler handler) {
  if (handler) m_quitHandlers.push_back(std::move(handler));
}

void PlatformServices::notifyFocus(bool focused) { callAll(m_focusHandlers, focused); }

void PlatformServices::notifyQuit() { callAll(m_quitHandlers); }

}  // namespace engine::platform
