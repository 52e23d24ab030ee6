#include "game/profile/ProfilePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/RoomsGateway.h"
#include "game/core/SharedState.h"
#include "game/profile/OverlayPanel.h"
#include "game/profile/PlayerIcon.h"

namespace game {

void ProfilePanel::start() {
  if (PlayerPrefs::hasKey(keys::userName)) {
    // a known player: take the name and get out of the way; the field shows it when opened
    if (engine::Text* label = nameText.get()) label->text = PlayerPrefs::getString(keys::userName);
    fillNameField();
    logInComplete();
    gameObject().setActive(false);
    return;
  }
  // a guest name for the very first start (1111..9999 inclusive)
  int number = world().random().range(1111, 10000);
  PlayerPrefs::setString(keys::userName, "Guest" + std::to_string(number));
  fillNameField();
  if (PlayerIcon* holder = userIcon.get()) {
    for (size_t i = 0; i < iconButtons.size() && i < holder->iconSprites.size(); ++i)
      if (engine::Image* image = iconButtons[i].get()) image->sprite = holder->iconSprites[i];
  }
  playSweep(*this);
  if (engine::Text* label = nameText.get()) label->text = PlayerPrefs::getString(keys::userName);
  logInComplete();
}

void ProfilePanel::onDisable() { playSweep(*this); }

void ProfilePanel::fillNameField() {
  engine::InputField* field = inputField.get();
  if (!field) return;
  m_filling = true;  // the stored name going into its field is no edit
  field->setText(PlayerPrefs::getString(keys::userName));
  m_filling = false;
}

void ProfilePanel::onNameChanged(const std::string& value) {
  if (m_filling) return;
  PlayerPrefs::setString(keys::userName, value);
  if (engine::Text* label = nameText.get()) label->text = PlayerPrefs::getString(keys::userName);
  logInComplete();
}

void ProfilePanel::logInComplete() {
  Identity::userId = PlayerPrefs::getString(keys::userName);
  Session::startScreensPassed = true;
  Session::onlineRequested = true;
  // without a rooms service (offline builds, tests) the request goes nowhere and offline play works
  if (auto* rooms = world().service<RoomsGateway>()) rooms->connect();
}

}  // namespace game
