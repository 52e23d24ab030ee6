#pragma once
// The coin check before a computer game: at least 100 coins open its panel,
// fewer show the error for 2 s.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CallNames.h"

namespace engine {
class GameObject;
}

namespace game {

class StakeGate : public engine::Behaviour {
  ENGINE_COMPONENT(StakeGate)
  ENGINE_METHODS(StakeGate, {calls::checkCoins, &StakeGate::checkCoins},
                 {calls::hideError, &StakeGate::hideError})
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> hiddenOnPass;   // the part of the menu hidden when the check passes
  engine::Ref<engine::GameObject> computerPanel;  // the computer game panel
  engine::Ref<engine::GameObject> errorText;      // shown when the balance is too low

  void checkCoins();
  void hideError();
};

}  // namespace game
