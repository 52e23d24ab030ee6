/*
 * Keeps two records of the picked avatar in step: the button's name in PlayerPrefs and the
 * button's sprite in Identity::avatarSprite. Opening the chooser resets both to the first choice,
 * and each tap then overwrites both.
 */
#include "game/profile/AvatarChooser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/SharedState.h"

namespace game {

namespace {
// An empty string stands for a missing object or one without an Image, so callers can pass null.
std::string spriteOf(const engine::GameObject* obj) {
  const auto* image = obj ? obj->getComponent<engine::Image>() : nullptr;
  return image ? image->sprite : std::string();
}
}  // namespace

void AvatarChooser::onEnable() {
  // the choice starts again at the first avatar each time the chooser opens
  PlayerPrefs::setString(keys::avatar, "1");
  engine::GameObject* buttons = gameObject().child(0);
  Identity::avatarSprite = spriteOf(buttons ? buttons->child(0) : nullptr);
}

void AvatarChooser::choose(engine::GameObject& button) {
  if (engine::GameObject* buttons = gameObject().child(0))
    for (auto& b : buttons->children()) b->transform().setLocalScale({1, 1, 1});
  button.transform().setLocalScale({1.2f, 1.2f, 0});
  PlayerPrefs::setString(keys::avatar, button.name());
  Identity::avatarSprite = spriteOf(&button);
}

}  // namespace game
