/*
 * Appends requests to public lists in call order and answers queries from fields that the setters
 * change, so a caller can steer the answers and read back what was asked.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/LinkPolicy.h"

namespace engine::platform {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path dataFolder)
    : m_dataFolder(detail::ensureFolder(std::move(dataFolder))) {}

void HeadlessPlatform::toast(std::string_view text) { toasts.emplace_back(text); }

void HeadlessPlatform::share(const ShareRequest& request) { shares.push_back(request); }

// The link is recorded before the check, so a refused one is listed too and only the result tells
// them apart.
bool HeadlessPlatform::openLink(std::string_view url) {
  links.emplace_back(url);
  return !linkRefusal(url).has_value();
}

bool HeadlessPlatform::vibrate(std::chrono::milliseconds length) {
  vibrations.push_back(length);
  return true;
}

Reachability HeadlessPlatform::reachability() const { return m_reachability; }

std::string HeadlessPlatform::appVersion() const { return m_appVersion; }

std::filesystem::path HeadlessPlatform::dataFolder() const { return m_dataFolder; }

// Seen at the next reachability() call; no handler is notified.
void HeadlessPlatform::setReachability(Reachability reachability) { m_reachability = reachability; }

void HeadlessPlatform::setAppVersion(std::string version) { m_appVersion = std::move(version); }

}  // namespace engine::platform
