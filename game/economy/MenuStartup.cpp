#include "game/economy/MenuStartup.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/core/RoomsGateway.h"
#include "game/core/SharedState.h"
#include "game/economy/Wallet.h"
#include "game/shell/SoundPlayer.h"
#include "game/shell/Toast.h"

namespace game {

namespace {
void coinSound(const engine::World& world) {
  if (SoundPlayer* sm = SoundPlayer::find(world)) sm->playCoins();
}
}  // namespace

void MenuStartup::start() {
  // a phone that ran a version without "Is_Update" is paid once: the coins and the mark
  // are stored together, so a kill in between neither loses nor repeats the bonus
  if (PlayerPrefs::hasKey(keys::firstStart) && !PlayerPrefs::hasKey(keys::updateBonusGiven)) {
    PlayerPrefs::transaction([] {
      wallet::add(1000);
      PlayerPrefs::setInt(keys::updateBonusGiven, 1);
    });
    coinSound(world());
    custom::Toast::message(
        world(),
        notice("notice.updateBonus", "Thanks! For Update, You've earned 1000 coins! Please Rate This Game"));
  } else {
    PlayerPrefs::setInt(keys::updateBonusGiven, 1);
  }
  MatchConfig::seatCount = 2;
  MatchConfig::mainColour = Colour::Blue;
  // until the guest bonus is taken, every start writes the first-run defaults again
  if (PlayerPrefs::getInt(keys::firstStart) == 0) {
    PlayerPrefs::setInt(keys::sound, 1);
    PlayerPrefs::setInt(keys::vibration, 1);
    PlayerPrefs::setInt(keys::music, 1);
    if (engine::GameObject* hand = handHint.get()) hand->setActive(true);
    PlayerPrefs::setInt(keys::boardSkin, 1);
    PlayerPrefs::setInt(keys::diceSkin, 1);
    PlayerPrefs::setInt(keys::tokenSkin, 1);
  }
  MatchConfig::offeredRoomCode = world().random().range(1111, 9999);
  // an online match left by a kill, a closed tab or a reload is settled at this start, before
  // the sign-in: the connection finds it (back into it, or its end from the server) and pays it
  // from what was stored at its start; a player who stops at the sign-in screen escapes nothing
  if (PlayerPrefs::hasKey(keys::pendingMatchId))
    if (auto* rooms = world().service<RoomsGateway>()) rooms->connect();
}

void MenuStartup::playAsGuest() {
  if (PlayerPrefs::getInt(keys::firstStart) != 0) return;
  // the bonus is stored with its mark at the tap, whatever happens in the second before
  // the notice; leaving the scene or a kill can no longer lose it
  const bool kept = PlayerPrefs::transaction([] {
    wallet::add(1000);
    PlayerPrefs::setInt(keys::firstStart, 1);
  });
  // not stored (the player has been told why): no congratulations, and the offer stays
  if (kept) invoke(calls::announceGuestBonus, 1.0);
}

void MenuStartup::announceGuestBonus() {
  coinSound(world());
  custom::Toast::message(world(), notice("notice.firstBonus", "Congratulations! You've earned 1000 coins!"));
}

std::string MenuStartup::notice(std::string_view key, std::string_view english) const {
  return noticeText ? noticeText(key) : std::string(english);
}

void MenuStartup::claimReward() { Session::rewardClaimed = true; }

}  // namespace game
