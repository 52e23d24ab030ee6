#pragma once
// The notice shown when a life keeps the player off a snake; it hides
// itself 4 s after it is shown.
#include "engine/core/Component.h"

namespace game {

class LifeUsedNotice : public engine::Behaviour {
  ENGINE_COMPONENT(LifeUsedNotice)
  ENGINE_METHODS(LifeUsedNotice, {"SetFalse", &LifeUsedNotice::hide})
 public:
  static constexpr double kShowTime = 4.0;

  void onEnable() override { invoke("SetFalse", kShowTime); }
  void hide();
};

}  // namespace game
