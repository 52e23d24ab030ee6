#pragma once
// The shop: board ("LUDO"), dice ("DICE") and token ("TOKEN") skins. Items are
// direct children of the panel's child 0, named by kind and number ("DICE2");
// a priced item's last child is its lock, named by the price, whose button
// buys it. The marks sit on the chosen item of each kind.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class ShopPanel : public engine::Behaviour {
  ENGINE_COMPONENT(ShopPanel)
 public:
  std::vector<engine::Ref<engine::GameObject>> boardItems;
  std::vector<engine::Ref<engine::GameObject>> diceItems;
  std::vector<engine::Ref<engine::GameObject>> tokenItems;
  engine::Ref<engine::GameObject> diceMark;
  engine::Ref<engine::GameObject> boardMark;
  engine::Ref<engine::GameObject> tokenMark;

  ShopPanel() = default;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  // Bound to each item's button with the item's object: chooses it.
  void choose(engine::GameObject& item);
  // Bound to each lock's button with the lock's object: buys its item.
  void unlock(engine::GameObject& lock);

 private:
  void placeMark(const engine::Ref<engine::GameObject>& mark, const char* kind);
  bool m_reportedMissingItem = false;
};

}  // namespace game
