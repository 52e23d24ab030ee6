/*
 * Keeps one toast as a text and an expiry time, and passes sharing and links to functions given at
 * construction. Sharing reports its outcome through that same toast, while a refused or failed
 * link is only logged and answered with false. Nothing here draws the toast or removes it; the
 * window has to ask for it.
 */
#include "engine/platform/DesktopPlatform.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/LinkPolicy.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/platform/ProcessLauncher.h"

#include <spdlog/spdlog.h>

namespace engine::platform {

namespace {
bool clipboardThatOnlyLogs(const std::string& text) {
  // The false makes share() show the failure notice instead of claiming a copy.
  spdlog::warn("No clipboard is attached; not copied: {}", text);
  return false;
}
}  // namespace

DesktopPlatform::DesktopPlatform(std::filesystem::path dataFolder, Clock clock, Clipboard clipboard,
                                 Launcher launcher)
    : m_dataFolder(detail::ensureFolder(std::move(dataFolder))),
      m_clock(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }),
      m_clipboard(clipboard ? std::move(clipboard) : clipboardThatOnlyLogs),
      m_launcher(launcher ? std::move(launcher) : spawnDetached) {}

void DesktopPlatform::toast(std::string_view text) {
  m_toastText = text;
  m_toastUntil = m_clock() + kToastDuration;
}

// The end is exclusive: a toast raised at 1000 ms still shows at 3499 and is gone at 3500. The old
// text stays stored, so the time alone decides.
std::optional<std::string> DesktopPlatform::currentToast(std::chrono::steady_clock::time_point now) const {
  if (!m_toastUntil || now >= *m_toastUntil) return std::nullopt;
  return m_toastText;
}

void DesktopPlatform::share(const ShareRequest& request) {
  std::string text = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
  if (m_clipboard(text)) {
    toast(kCopiedNotice);
  } else {
    spdlog::warn("Sharing failed: the text could not be put on the clipboard");
    toast(kCopyFailedNotice);
  }
}

bool DesktopPlatform::openLink(std::string_view url) {
  // Checked before the launcher runs, so a refused link starts no program.
  if (auto refusal = linkRefusal(url)) {
    spdlog::warn("Not opening the link \"{}\": {}", url, *refusal);
    return false;
  }
  std::string error;
  if (!m_launcher({"xdg-open", std::string(url)}, error)) {
    spdlog::warn("The link \"{}\" could not be opened: {}", url, error);
    return false;
  }
  return true;
}

// Calling an empty std::function throws, so its presence is tested first.
bool DesktopPlatform::vibrate(std::chrono::milliseconds length) { return m_vibrator && m_vibrator(length); }

Reachability DesktopPlatform::reachability() const { return machineReachability(); }

std::string DesktopPlatform::appVersion() const { return std::string(kAppVersion); }

std::filesystem::path DesktopPlatform::dataFolder() const { return m_dataFolder; }

}  // namespace engine::platform
