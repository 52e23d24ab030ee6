#include "game/economy/StakeSelector.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Ui.h"
#include "engine/core/World.h"
#include "game/core/SharedState.h"
#include "game/economy/Wallet.h"

namespace game {

namespace {
std::optional<int> parse(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The scene gives the stake text a number to start from; anything else is its fault.
std::optional<int> stakeOf(engine::Text& price) {
  auto stake = parse(price.text);
  if (!stake && price.isAttached())
    price.world().log("The stake text \"" + price.text + "\" is not a number; the stake is left as it is");
  return stake;
}
}  // namespace

void increaseStake(engine::Text& label) {
  auto stake = stakeOf(label);
  if (!stake) return;
  int n = *stake + 100;
  label.text = std::to_string(n);
  // never above the balance rounded down to a hundred (0 with under 100 coins)
  int coins = wallet::balance();
  if (coins < n) label.text = std::to_string(coins / 100 * 100);
  MatchConfig::stake = *parse(label.text);
}

void decreaseStake(engine::Text& label) {
  auto stake = stakeOf(label);
  if (!stake) return;
  int n = *stake - 100;
  label.text = std::to_string(n);
  if (n < 1) label.text = "100";
  MatchConfig::stake = *parse(label.text);
}

}  // namespace game
