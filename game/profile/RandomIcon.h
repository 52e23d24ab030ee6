#pragma once
// A computer opponent's picture: a random icon other than the player's own,
// or in a stake match the pretended opponent's picture.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class UserIcon;

class RandomIcon : public engine::Behaviour {
  ENGINE_COMPONENT(RandomIcon)
 public:
  engine::Ref<UserIcon> userIcon;  // whose list it draws from

  void start() override;
};

}  // namespace game
