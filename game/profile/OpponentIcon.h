#pragma once
// A computer opponent's picture: a random icon other than the player's own,
// or in a stake match the pretended opponent's picture.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class PlayerIcon;

class OpponentIcon : public engine::Behaviour {
  ENGINE_COMPONENT(OpponentIcon)
 public:
  engine::Ref<PlayerIcon> userIcon;  // whose list it draws from

  void start() override;
};

}  // namespace game
