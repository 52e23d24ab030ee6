/*
 * Keeps coins in PlayerPrefs alone, so each change is a read followed by a write.
 */
#include "game/economy/Wallet.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game::wallet {

int balance() { return PlayerPrefs::getInt(keys::coins); }
void add(int amount) { PlayerPrefs::setInt(keys::coins, PlayerPrefs::getInt(keys::coins) + amount); }

}  // namespace game::wallet
