#pragma once
// The settings panel: an overlay that shows the current faces of the sound
// and music switches each time it opens.
#include <string>

#include "engine/core/Component.h"

namespace game {

class SettingsPanel : public engine::Behaviour {
  ENGINE_COMPONENT(SettingsPanel)
 public:
  std::string onFace;  // switch face sprites
  std::string offFace;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
