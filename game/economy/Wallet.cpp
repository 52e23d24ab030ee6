#include "game/economy/Wallet.h"

#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace game::wallet {

int balance() { return PlayerPrefs::GetInt(keys::coin); }
void add(int amount) { PlayerPrefs::SetInt(keys::coin, PlayerPrefs::GetInt(keys::coin) + amount); }

}  // namespace game::wallet
