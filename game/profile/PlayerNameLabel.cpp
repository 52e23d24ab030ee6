/*
 * Polls the stored name every frame and copies it into the Text on the same object, which awake
 * looks up once.
 */
#include "game/profile/PlayerNameLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game {

void PlayerNameLabel::awake() {
  userId = engine::Ref<engine::Text>(gameObject().getComponent<engine::Text>());
}

void PlayerNameLabel::update() {
  engine::Text* label = userId.get();
  if (!label) {
    engine::warnOnce("PlayerNameLabel: its text is not set; the name is not shown");
    return;
  }
  std::string name = PlayerPrefs::getString(keys::userName);
  // Written only on a difference, so an unchanged name leaves the label untouched.
  if (label->text != name) label->text = std::move(name);
}

}  // namespace game
