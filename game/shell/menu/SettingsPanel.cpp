/*
 * Registers the settings panel as the open overlay and redraws three switch faces from the stored
 * preferences each time it is enabled; disabling it closes the overlay.
 */
#include "game/shell/menu/SettingsPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/OverlayPanel.h"

namespace game {

namespace {
void showFace(const engine::World& world, std::string_view objectName, bool on, const SettingsPanel& panel) {
  engine::GameObject* obj = world.find(objectName);
  if (!obj) {
    engine::warnOnce("SettingsPanel: a switch face is missing from the scene; it does not show its state");
    return;
  }
  if (auto* image = obj->getComponent<engine::Image>()) image->sprite = on ? panel.onFace : panel.offFace;
}
}  // namespace

void SettingsPanel::onEnable() {
  openOverlay(*this);
  // Just a stored 1 gives the on face; 0 or another number gives the off face. The object names
  // must match the scene's.
  showFace(world(), "sound_", PlayerPrefs::getInt(keys::sound) == 1, *this);
  showFace(world(), "music_", PlayerPrefs::getInt(keys::music) == 1, *this);
  showFace(world(), "vibration_", PlayerPrefs::getInt(keys::vibration) == 1, *this);
}

void SettingsPanel::onDisable() { closeOverlay(*this); }

}  // namespace game
