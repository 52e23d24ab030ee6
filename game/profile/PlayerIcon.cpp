/*
 * Stores the tapped button's sibling index and paints the matching sprite on the listed places.
 * showIcon reads the index back from PlayerPrefs, so enabling and choosing share one path.
 */
#include "game/profile/PlayerIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

void PlayerIcon::onEnable() { showIcon(); }

void PlayerIcon::chooseIcon(engine::GameObject& button) {
  // The buttons must stand in iconSprites order under their parent; another child placed before
  // them would shift the choice.
  PlayerPrefs::setInt(keys::userIcon, button.siblingIndex());
  showIcon();
}

void PlayerIcon::showIcon() {
  int index = PlayerPrefs::getInt(keys::userIcon);
  // an index the list does not hold shows nothing new rather than a wrong picture
  if (index < 0 || static_cast<size_t>(index) >= iconSprites.size()) return;
  const std::string& sprite = iconSprites[static_cast<size_t>(index)];
  for (auto& place : iconPlaces) {
    engine::GameObject* obj = place.get();
    if (!obj) continue;
    // An object with both components has only its Image changed.
    if (auto* image = obj->getComponent<engine::Image>())
      image->sprite = sprite;
    else if (auto* renderer = obj->getComponent<engine::SpriteRenderer>())
      renderer->sprite = sprite;
  }
}

void PlayerIcon::exposeFields(engine::FieldSink& s) const {
  s.field("userIcon", PlayerPrefs::getInt(keys::userIcon));
}

}  // namespace game
