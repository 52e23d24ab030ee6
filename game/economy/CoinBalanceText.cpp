/*
 * Polls the wallet on each update and rewrites the label only when the digits differ, so code that
 * changes the balance needs no call to this display.
 */
#include "game/economy/CoinBalanceText.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ui.h"
#include "game/economy/Wallet.h"

namespace game {

void CoinBalanceText::update() {
  engine::Text* label = gameObject().getComponent<engine::Text>();
  if (!label) {
    engine::warnOnce("CoinBalanceText: its object has no text; the balance is not shown");
    return;
  }
  std::string shown = std::to_string(wallet::balance());
  if (label->text != shown) label->text = std::move(shown);
}

}  // namespace game
