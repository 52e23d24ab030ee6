#pragma once
// The avatar chooser. Child 0 holds the avatar buttons, each with an image;
// the choice lives in the shared game state for the run.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class AvatarChooser : public engine::Behaviour {
  ENGINE_COMPONENT(AvatarChooser)
 public:
  AvatarChooser() = default;

  void onEnable() override;
  // Bound to each avatar button, which passes its own object.
  void choose(engine::GameObject& button);
};

}  // namespace game
