#pragma once
// The rolling animation of a dice. Its clip's last frame calls
// OnAnimFinished, which shows the face again and applies the roll.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/snakeladder/SL_Dice.h"

namespace game {

class SL_DiceChild : public engine::Behaviour {
  ENGINE_COMPONENT(SL_DiceChild)
 public:
  static inline const std::string kRollState = "DiceRoll";  // the animator state of the roll

  engine::Ref<SL_Dice> dice;

  SL_DiceChild();

  void onEnable() override;
  void OnAnimFinished();
};

}  // namespace game
