/*
 * Opens the computer panel when the wallet holds 100 coins or more, and otherwise shows an error
 * that a delayed call hides; the balance is only read, never charged.
 */
#include "game/economy/StakeGate.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "game/economy/Wallet.h"

namespace game {

void StakeGate::checkCoins() {
  if (wallet::balance() < 100) {
    if (engine::GameObject* e = errorText.get()) e->setActive(true);
    invoke(calls::hideError, 2.0);
    return;
  }
  if (engine::GameObject* menu = hiddenOnPass.get()) menu->setActive(false);
  if (engine::GameObject* panel = computerPanel.get()) panel->setActive(true);
}

void StakeGate::hideError() {
  if (engine::GameObject* e = errorText.get()) e->setActive(false);
}

}  // namespace game
