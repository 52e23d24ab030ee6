#pragma once
// The notice shown when a life keeps the player off a snake; it hides
// itself 4 s after it is shown.
#include "engine/core/Component.h"

namespace game {

class LifeUsedNotice : public engine::Behaviour {
  ENGINE_COMPONENT(LifeUsedNotice)
 public:
  static constexpr double kShowTime = 4.0;

  LifeUsedNotice();

  void onEnable() override { invoke("SetFalse", kShowTime); }
  void hide();
};

}  // namespace game
