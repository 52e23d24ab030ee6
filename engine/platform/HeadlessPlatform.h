#pragma once
// The platform of tests and the headless console: records what the game asked for and does
// nothing else.

#include "engine/platform/PlatformServices.h"

namespace engine::platform {

class HeadlessPlatform : public PlatformServices {
 public:
  // `dataFolder` is created when missing.
  explicit HeadlessPlatform(std::filesystem::path dataFolder);

  void toast(std::string_view text) override;
  void share(const ShareRequest& request) override;
  // Records every link; answers as the desktop would, true only for http:// and https://.
  bool openLink(std::string_view url) override;
  // Records the buzz and answers that it was felt.
  bool vibrate(std::chrono::milliseconds length) override;
  Reachability reachability() const override;
  std::string appVersion() const override;
  std::filesystem::path dataFolder() const override;

  void setReachability(Reachability reachability);
  void setAppVersion(std::string version);

  std::vector<std::string> toasts;
  std::vector<ShareRequest> shares;
  std::vector<std::string> links;
  std::vector<std::chrono::milliseconds> vibrations;

 private:
  std::filesystem::path m_dataFolder;
  Reachability m_reachability = Reachability::ReachableViaLocalAreaNetwork;
  std::string m_appVersion{kAppVersion};
};

}  // namespace engine::platform
