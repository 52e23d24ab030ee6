/*
 * Keeps ownership and choice in PlayerPrefs and lets the panel follow them. A bought item is a key
 * under the item's own name, written by ForUnlock; a choice is one number under its kind, written
 * by OnSelect. awake() reads the first to hide locks, and update() reads the second to place the
 * marks, so neither button handler has to move a mark.
 */
#include "game/economy/BuyPanel.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"
#include "game/economy/Wallet.h"
#include "game/profile/OverlayPanel.h"
#include "game/profile/PLAYFAB_LOG_IN.h"

namespace game {

namespace {
// True only if the whole text is one integer: "250" passes, while "", "250x" and a number too
// large for int fail. After a failure out may still have changed ("250x" leaves 250), so use it
// only on true.
bool parseWhole(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

void BuyPanel::awake() {
  // once per scene, before the panel is first shown: bought items lose their locks
  for (const auto* list : {&Ludo, &Dice, &Token})
    for (const auto& item : *list) {
      engine::GameObject* obj = item.get();
      if (!obj || obj->childCount() == 0 || !PlayerPrefs::HasKey(obj->name())) continue;
      obj->child(obj->childCount() - 1)->setActive(false);
    }
}

void BuyPanel::onEnable() { openOverlay(*this); }
void BuyPanel::onDisable() { closeOverlay(*this); }

void BuyPanel::ForUnlock(engine::GameObject& Price) {
  int price = 0;
  if (!parseWhole(Price.name(), price)) {
    world().log("The shop lock \"" + Price.name() + "\" names no price; nothing is bought");
    return;
  }
  if (wallet::balance() < price) {
    PLAYFAB_LOG_IN::showMenuMessage("Opps! coin error..");
    return;
  }
  // The stored 0 carries no meaning: awake() asks only whether the key exists.
  if (engine::GameObject* item = Price.parent()) PlayerPrefs::SetInt(item->name(), 0);
  Price.setActive(false);
  wallet::add(-price);
}

void BuyPanel::OnSelect(engine::GameObject& Is_selected) {
  const std::string& name = Is_selected.name();
  for (std::string_view kind : {keys::LUDO, keys::DICE, keys::TOKEN}) {
    if (name.rfind(kind, 0) != 0) continue;
    // the kind's letters are trimmed from the front, the rest is the number
    size_t first = name.find_first_not_of(kind);
    // With the kind "DICE", "DICE2" gives first = 4 and number = 2. "DICE" alone gives npos, and
    // the earlier choice stays.
    int number = 0;
    if (first == std::string::npos || !parseWhole(std::string_view(name).substr(first), number)) {
      world().log("The shop item \"" + name + "\" carries no number; nothing is chosen");
      return;
    }
    PlayerPrefs::SetInt(kind, number);
    return;
  }
}

void BuyPanel::update() {
  placeMark(LudoTic, "LUDO");
  placeMark(DiceTic, "DICE");
  placeMark(TokenTic, "TOKEN");
}

void BuyPanel::placeMark(const engine::Ref<engine::GameObject>& mark, const char* kind) {
  engine::GameObject* tic = mark.get();
  engine::GameObject* items = gameObject().child(0);
  if (!tic || !items) return;
  std::string wanted = kind + std::to_string(PlayerPrefs::GetInt(kind));
  engine::GameObject* item = items->findChild(wanted);
  if (!item) {
    // a stored choice with no item: the mark stays where it is
    if (!m_reportedMissingItem) world().log("The shop has no item \"" + wanted + "\" for its mark");
    m_reportedMissingItem = true;
    return;
  }
  tic->transform().setPosition(item->transform().position());
}

}  // namespace game
