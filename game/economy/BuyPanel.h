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

class BuyPanel : public engine::Behaviour {
  ENGINE_COMPONENT(BuyPanel)
 public:
  std::vector<engine::Ref<engine::GameObject>> Ludo;
  std::vector<engine::Ref<engine::GameObject>> Dice;
  std::vector<engine::Ref<engine::GameObject>> Token;
  engine::Ref<engine::GameObject> DiceTic;
  engine::Ref<engine::GameObject> LudoTic;
  engine::Ref<engine::GameObject> TokenTic;

  BuyPanel() = default;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  // Bound to each item's button with the item's object: chooses it.
  void OnSelect(engine::GameObject& Is_selected);
  // Bound to each lock's button with the lock's object: buys its item.
  void ForUnlock(engine::GameObject& Price);

 private:
  void placeMark(const engine::Ref<engine::GameObject>& mark, const char* kind);
  bool m_reportedMissingItem = false;
};

}  // namespace game
