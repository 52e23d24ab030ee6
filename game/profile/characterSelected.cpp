/*
 * Records the avatar choice twice: the object's name in the player prefs and its sprite name in
 * calculation::playerSprits. The choices are the children of this object's first child.
 */
#include "game/profile/characterSelected.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"

namespace game {

namespace {
// Gives an empty name when the object or its image is missing.
std::string spriteOf(const engine::GameObject* obj) {
  const auto* image = obj ? obj->getComponent<engine::Image>() : nullptr;
  return image ? image->sprite : std::string();
}
}  // namespace

void characterSelected::onEnable() {
  // the choice starts again at the first avatar each time the chooser opens
  PlayerPrefs::SetString(keys::avtar, "1");
  // The first button must be the one named "1", or the stored name and the picture would disagree.
  engine::GameObject* buttons = gameObject().child(0);
  calculation::playerSprits = spriteOf(buttons ? buttons->child(0) : nullptr);
}

void characterSelected::scaleUpdate(engine::GameObject& Avtar) {
  // Every button is reset first, so only the latest pick stays enlarged.
  if (engine::GameObject* buttons = gameObject().child(0))
    for (auto& b : buttons->children()) b->transform().setLocalScale({1, 1, 1});
  Avtar.transform().setLocalScale({1.2f, 1.2f, 0});
  PlayerPrefs::SetString(keys::avtar, Avtar.name());
  calculation::playerSprits = spriteOf(&Avtar);
}

}  // namespace game
