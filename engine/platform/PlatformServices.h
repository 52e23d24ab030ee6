#pragma once
// What the operating system gives the game: notices, sharing, links, vibration, the network, the
// app's version and data folder, and the focus and quit events. The game sees only this interface;
// DesktopPlatform serves the real program and HeadlessPlatform records for tests.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct ShareRequest {
  std::string subject, text, chooserTitle;
  bool operator==(const ShareRequest&) const = default;
};

// The version the game reports to players and to the rooms service.
inline constexpr std::string_view kAppVersion = "0.1";

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  virtual void toast(std::string_view text) = 0;  // short notice over everything
  virtual void share(const ShareRequest&) = 0;
  virtual bool openLink(std::string_view url) = 0;  // false + logged reason if refused/failed
  // A short buzz of the device; false (and nothing felt) where it has nothing to vibrate.
  virtual bool vibrate(std::chrono::milliseconds length) = 0;
  virtual Reachability reachability() const = 0;
  virtual std::string appVersion() const = 0;
  virtual std::filesystem::path dataFolder() const = 0;  // persistent, exists

  // Focus and quit: the window backend (or a test) reports them; the engine subscribes.
  // Every subscriber is called, in the order it subscribed.
  using FocusHandler = std::function<void(bool focused)>;
  using QuitHandler = std::function<void()>;
  void onFocusChanged(FocusHandler handler);
  void onQuit(QuitHandler handler);
  void notifyFocus(bool focused);
  void notifyQuit();

 private:
  std::vector<FocusHandler> m_focusHandlers;
  std::vector<QuitHandler> m_quitHandlers;
};

}  // namespace engine::platform
