#pragma once
// Shows "v" and the application's version on its own text label.
#include "engine/core/Component.h"

namespace game {

class VersionLabel : public engine::Behaviour {
  ENGINE_COMPONENT(VersionLabel)
 public:
  void start() override;
};

}  // namespace game
