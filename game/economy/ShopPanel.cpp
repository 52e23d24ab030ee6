/*
 * Handles buying and choosing skins, with PlayerPrefs as the only link between the button handlers
 * and what the panel shows. unlock() records a purchase under the item's name and takes the price
 * from the wallet; choose() records a number under the kind. The marks are placed again on each
 * update from the stored numbers, so a new choice shows without any further call.
 */
#include "game/economy/ShopPanel.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/Wallet.h"
#include "game/profile/MenuController.h"
#include "game/profile/OverlayPanel.h"

namespace game {

namespace {
// from_chars stops at the first character that is no digit, so the end test is what rejects a name
// like "100 coins", which would otherwise pass as 100.
bool parseWhole(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

void ShopPanel::awake() {
  // once per scene, before the panel is first shown: bought items lose their locks
  for (const auto* list : {&boardItems, &diceItems, &tokenItems})
    for (const auto& item : *list) {
      engine::GameObject* obj = item.get();
      // The childCount() test must come before the lock is fetched: without children the index
      // would be -1.
      if (!obj || obj->childCount() == 0 || !PlayerPrefs::hasKey(obj->name())) continue;
      obj->child(obj->childCount() - 1)->setActive(false);
    }
}

void ShopPanel::onEnable() { openOverlay(*this); }
void ShopPanel::onDisable() { closeOverlay(*this); }

void ShopPanel::unlock(engine::GameObject& lock) {
  int price = 0;
  if (!parseWhole(lock.name(), price)) {
    world().log("The shop lock \"" + lock.name() + "\" names no price; nothing is bought");
    return;
  }
  // A balance equal to the price is enough: 500 coins buy an item at 500 and leave 0.
  if (wallet::balance() < price) {
    MenuController::showMenuMessage("Opps! coin error..");
    return;
  }
  if (engine::GameObject* item = lock.parent()) PlayerPrefs::setInt(item->name(), 0);
  // awake() has already run for this scene, so the lock is hidden here; on later loads the stored
  // key does it.
  lock.setActive(false);
  wallet::add(-price);
}

void ShopPanel::choose(engine::GameObject& item) {
  const std::string& name = item.name();
  for (std::string_view kind : {keys::boardSkin, keys::diceSkin, keys::tokenSkin}) {
    // rfind at position 0 can match only at the start, which makes this a prefix test. A name with
    // none of the three prefixes leaves the loop and changes nothing.
    if (name.rfind(kind, 0) != 0) continue;
    // the kind's letters are trimmed from the front, the rest is the number
    size_t first = name.find_first_not_of(kind);
    int number = 0;
    if (first == std::string::npos || !parseWhole(std::string_view(name).substr(first), number)) {
      world().log("The shop item \"" + name + "\" carries no number; nothing is chosen");
      return;
    }
    PlayerPrefs::setInt(kind, number);
    return;
  }
}

void ShopPanel::update() {
  placeMark(boardMark, "LUDO");
  placeMark(diceMark, "DICE");
  placeMark(tokenMark, "TOKEN");
}

void ShopPanel::placeMark(const engine::Ref<engine::GameObject>& mark, const char* kind) {
  engine::GameObject* tic = mark.get();
  engine::GameObject* items = gameObject().child(0);
  if (!tic || !items) return;
  std::string wanted = kind + std::to_string(PlayerPrefs::getInt(kind));
  engine::GameObject* item = items->findChild(wanted);
  if (!item) {
    // a stored choice with no item: the mark stays where it is
    if (!m_reportedMissingItem) world().log("The shop has no item \"" + wanted + "\" for its mark");
    // Without this flag the message would be logged on every update. The three marks share it, so
    // only the first missing item is reported.
    m_reportedMissingItem = true;
    return;
  }
  tic->transform().setPosition(item->transform().position());
}

}  // namespace game
