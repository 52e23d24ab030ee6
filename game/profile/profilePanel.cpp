#include "game/profile/profilePanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/profile/OverlayPanel.h"
#include "game/profile/UserIcon.h"
#include "game/shell/menu/RoomsGateway.h"

namespace game {

void profilePanel::start() {
  if (PlayerPrefs::HasKey(keys::userID)) {
    // a known player: take the name and get out of the way
    if (engine::Text* label = Username.get()) label->text = PlayerPrefs::GetString(keys::userID);
    LogInComplete();
    gameObject().setActive(false);
    return;
  }
  // a guest name for the very first start (1111..9999 inclusive)
  int number = world().random().range(1111, 10000);
  PlayerPrefs::SetString(keys::userID, "Guest" + std::to_string(number));
  if (engine::InputField* field = inputField.get()) field->setText(PlayerPrefs::GetString(keys::userID));
  if (UserIcon* holder = userIcon.get()) {
    for (size_t i = 0; i < icon.size() && i < holder->iconSprite.size(); ++i)
      if (engine::Image* image = icon[i].get()) image->sprite = holder->iconSprite[i];
  }
  playSweep(*this);
  if (engine::Text* label = Username.get()) label->text = PlayerPrefs::GetString(keys::userID);
  LogInComplete();
}

void profilePanel::onDisable() { playSweep(*this); }

void profilePanel::OnvalueChange(const std::string& value) {
  PlayerPrefs::SetString(keys::userID, value);
  if (engine::Text* label = Username.get()) label->text = PlayerPrefs::GetString(keys::userID);
  LogInComplete();
}

void profilePanel::LogInComplete() {
  calculation::UserID = PlayerPrefs::GetString(keys::userID);
  calculation::isPlaying = true;
  calculationON::isLogIn = true;
  // without a rooms service (offline builds, tests) the request goes nowhere and offline play works
  if (auto* rooms = world().service<RoomsGateway>()) rooms->connect();
}

}  // namespace game
