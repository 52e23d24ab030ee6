#pragma once
// Places a screen-space label over a point of the board when it is created.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class LabelOverBoard : public engine::Behaviour {
  ENGINE_COMPONENT(LabelOverBoard)
 public:
  engine::Ref<engine::GameObject> boardPoint;  // the point of the board

  void start() override;
};

}  // namespace game
