/*
 * Keeps the chosen icon as an index in the player prefs and paints that entry of iconSprite on the
 * objects in _Icon. Enabling and picking both end in showIcon, which reads the index back from the
 * prefs.
 */
#include "game/profile/UserIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Renderers.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

void UserIcon::onEnable() { showIcon(); }

void UserIcon::OnSetIcon(engine::GameObject& Icon) {
  // The tapped object's place among its siblings becomes the index, so the buttons must stand in
  // iconSprite's order.
  PlayerPrefs::SetInt(keys::UserIcon, Icon.siblingIndex());
  showIcon();
}

void UserIcon::showIcon() {
  int index = PlayerPrefs::GetInt(keys::UserIcon);
  // an index the list does not hold shows nothing new rather than a wrong picture
  if (index < 0 || static_cast<size_t>(index) >= iconSprite.size()) return;
  const std::string& sprite = iconSprite[static_cast<size_t>(index)];
  for (auto& place : _Icon) {
    engine::GameObject* obj = place.get();
    if (!obj) continue;
    if (auto* image = obj->getComponent<engine::Image>())
      image->sprite = sprite;
    else if (auto* renderer = obj->getComponent<engine::SpriteRenderer>())
      renderer->sprite = sprite;
  }
}

void UserIcon::exposeFields(engine::FieldSink& s) const {
  s.field("UserIcon", PlayerPrefs::GetInt(keys::UserIcon));
}

}  // namespace game
