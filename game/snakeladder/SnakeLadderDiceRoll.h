#pragma once
// The rolling animation of a dice. Its clip's last frame calls
// rollFinished, which shows the face again and applies the roll.
#include <string>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/snakeladder/SnakeLadderDice.h"

namespace game {

class SnakeLadderDiceRoll : public engine::Behaviour {
  ENGINE_COMPONENT(SnakeLadderDiceRoll)
  ENGINE_METHODS(SnakeLadderDiceRoll, {calls::rollFinished, &SnakeLadderDiceRoll::rollFinished})
 public:
  static inline const std::string kRollState = "DiceRoll";  // the animator state of the roll

  engine::Ref<SnakeLadderDice> dice;

  void onEnable() override;
  void rollFinished();
};

}  // namespace game
