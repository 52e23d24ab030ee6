/*
 * Writes the version into the label once, at start; nothing here refreshes it later.
 */
#include "game/shell/VersionLabel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformServices.h"

namespace game {

void VersionLabel::start() {
  auto* label = gameObject().getComponent<engine::Text>();
  if (!label) {
    engine::warnOnce("VersionLabel: its object has no text; the version is not shown");
    return;
  }
  auto* platform = world().service<engine::platform::PlatformServices>();
  // The built-in constant stands in when the world has no platform service; a version of "1.2" is
  // shown as "v1.2".
  std::string version = platform ? platform->appVersion() : std::string(engine::platform::kAppVersion);
  label->text = "v" + version;
}

}  // namespace game
