/*
 * Prepares stored settings and shared match state when the menu starts, and pays two separate
 * 1000-coin bonuses. The stored FirstTime and Is_Update keys decide which bonus is due, so the
 * order in which they are tested and written matters.
 */
#include "game/economy/setInUIScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/calculation.h"
#include "game/economy/Wallet.h"
#include "game/shell/Toast.h"
#include "game/shell/soundManager.h"

namespace game {

namespace {
void coinSound(const engine::World& world) {
  if (soundManager* sm = soundManager::SoundManager(world)) sm->coinCollsound();
}
}  // namespace

setInUIScene::setInUIScene() {
  defineMethod("PlayAsGuestcoin", &setInUIScene::PlayAsGuestcoin);
  defineMethod("coinPopUp", &setInUIScene::coinPopUp);
  defineMethod("Get100COin", &setInUIScene::Get100COin);
}

void setInUIScene::start() {
  // a phone that ran a version without "Is_Update" is paid once
  if (PlayerPrefs::HasKey(keys::FirstTime) && !PlayerPrefs::HasKey(keys::Is_Update)) {
    coinSound(world());
    wallet::add(1000);
    custom::Toast::message(world(), "Thanks! For Update, You've earned 1000 coins! Please Rate This Game");
  }
  // Written only after the test above, which needs the key to be absent. A fresh install also gets
  // it here, so taking the guest bonus later does not bring the update bonus too.
  PlayerPrefs::SetInt(keys::Is_Update, 1);
  calculation::totalPlayer = 2;
  calculation::mainPlyer_colour = "Blue";
  // until the guest bonus is taken, every start writes the first-run defaults again
  if (PlayerPrefs::GetInt(keys::FirstTime) == 0) {
    PlayerPrefs::SetInt(keys::sound, 1);
    PlayerPrefs::SetInt(keys::vibration, 1);
    PlayerPrefs::SetInt(keys::music, 1);
    if (engine::GameObject* hand = hand_Animation.get()) hand->setActive(true);
    PlayerPrefs::SetInt(keys::LUDO, 1);
    PlayerPrefs::SetInt(keys::DICE, 1);
    PlayerPrefs::SetInt(keys::TOKEN, 1);
  }
  // With an exclusive upper bound the code runs from 1111 to 9998, always four digits.
  calculation::currentRomcode = world().random().range(1111, 9999);
}

void setInUIScene::PlayAsGuestcoin() {
  if (PlayerPrefs::GetInt(keys::FirstTime) != 0) return;
  invoke("coinPopUp", 1.0);
  // Set at once rather than with the payout, so a second press during the one-second wait returns
  // early and schedules no second bonus.
  PlayerPrefs::SetInt(keys::FirstTime, 1);
}

void setInUIScene::coinPopUp() {
  coinSound(world());
  wallet::add(1000);
  custom::Toast::message(world(), "Congratulations! You've earned 1000 coins!");
}

void setInUIScene::Get100COin() { calculation::isRewardedget = true; }

}  // namespace game
