/*
 * Redraws the sound and music switch faces from the stored settings whenever the panel is enabled,
 * between opening and closing it as an overlay. Only a stored 1 shows as on.
 */
#include "game/shell/menu/settingPanel.h"

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/profile/OverlayPanel.h"

namespace game {

namespace {
// A missing object or one without an Image is skipped.
void showFace(const engine::World& world, std::string_view objectName, bool on, const settingPanel& panel) {
  engine::GameObject* obj = world.find(objectName);
  if (!obj) return;
  if (auto* image = obj->getComponent<engine::Image>()) image->sprite = on ? panel.On : panel.Off;
}
}  // namespace

void settingPanel::onEnable() {
  openOverlay(*this);
  showFace(world(), "sound_", PlayerPrefs::GetInt(keys::sound) == 1, *this);
  showFace(world(), "music_", PlayerPrefs::GetInt(keys::music) == 1, *this);
}

void settingPanel::onDisable() { closeOverlay(*this); }

}  // namespace game
