#pragma once
// The platform of the browser build: what the page offers in place of the
// desktop's programs. Sharing opens the browser's share sheet where there is
// one and copies to the clipboard otherwise, links open in a new tab, a buzz is the
// browser's navigator.vibrate where it has one (phones; not Safari) (the network
// is what the browser says it is: BrowserSystem.cpp). The toast is the desktop's (the
// game draws it).

#include "engine/platform/DesktopPlatform.h"

namespace engine::browser {

class WebPlatform : public platform::DesktopPlatform {
 public:
  explicit WebPlatform(std::filesystem::path dataFolder);

  void share(const platform::ShareRequest& request) override;
  // Only http:// and https:// links, each in a new tab without a way back to this page.
  bool openLink(std::string_view url) override;
  bool vibrate(std::chrono::milliseconds length) override;
};

/// Copies the preference folder to IndexedDB now (coalesced with one already running).
void persistFiles();

}  // namespace engine::browser
