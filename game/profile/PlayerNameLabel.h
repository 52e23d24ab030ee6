#pragma once
// A label that mirrors the stored player name, within one frame of a change.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class PlayerNameLabel : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerNameLabel)
 public:
  engine::Ref<engine::Text> userId;  // its own label, taken when it is created

  void awake() override;
  void update() override;
};

}  // namespace game
