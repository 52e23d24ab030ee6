#pragma once
// The platform of the desktop program: the game draws the toast itself, sharing copies the
// text to the clipboard, links open in the system browser through xdg-open, and a buzz goes
// to the device's rumble when the window backend gives one (a phone's vibrator through SDL).

#include "engine/platform/PlatformServices.h"

#include <chrono>
#include <optional>

namespace engine::platform {

class DesktopPlatform : public PlatformServices {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Puts text on the clipboard; true when it got there. The SDL backend passes
  // SDL_SetClipboardText.
  using Clipboard = std::function<bool(const std::string& text)>;
  // Starts a program with these arguments without waiting; false and a reason on failure.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
  // Buzzes the device; true when something was felt. The SDL backend passes its haptics.
  using Vibrator = std::function<bool(std::chrono::milliseconds length)>;

  static constexpr std::chrono::milliseconds kToastDuration{2500};
  static constexpr std::string_view kCopiedNotice = "Copied to clipboard";
  static constexpr std::string_view kCopyFailedNotice = "Could not copy to clipboard";

  // `dataFolder` is the --profile folder or engine::prefs::defaultDataFolder(); it is created
  // when missing. Empty functions mean the defaults: the steady clock, a clipboard that only
  // logs (and fails), and spawnDetached.
  explicit DesktopPlatform(std::filesystem::path dataFolder, Clock clock = {}, Clipboard clipboard = {},
                           Launcher launcher = {});

  // A new toast replaces the one showing.
  void toast(std::string_view text) override;
  // Copies "subject\ntext" (just the text when there is no subject) and says so in a toast.
  // There is no chooser on the desktop, so chooserTitle is not shown.
  void share(const ShareRequest& request) override;
  // Only http:// and https:// links; started as `xdg-open URL`, never through a shell.
  bool openLink(std::string_view url) override;
  // Through the vibrator set below; without one nothing vibrates.
  bool vibrate(std::chrono::milliseconds length) override;
  void setVibrator(Vibrator vibrator) { m_vibrator = std::move(vibrator); }
  Reachability reachability() const override;
  std::string appVersion() const override;
  std::filesystem::path dataFolder() const override;

  // The toast the window should draw at `now`, if one is showing.
  std::optional<std::string> currentToast(std::chrono::steady_clock::time_point now) const;
  std::optional<std::string> currentToast() const { return currentToast(m_clock()); }

 private:
  std::filesystem::path m_dataFolder;
  Clock m_clock;
  Clipboard m_clipboard;
  Launcher m_launcher;
  Vibrator m_vibrator;
  std::string m_toastText;
  std::optional<std::chrono::steady_clock::time_point> m_toastUntil;
};

}  // namespace engine::platform
