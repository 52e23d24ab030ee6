#pragma once
// Shows "v" and the application's version on its own text label.
#include "engine/core/Component.h"

namespace game {

class versionText : public engine::Behaviour {
  ENGINE_COMPONENT(versionText)
 public:
  void start() override;
};

}  // namespace game
