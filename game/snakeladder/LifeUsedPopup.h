#pragma once
// The notice shown when a life keeps the player off a snake; it hides
// itself 4 s after it is shown.
#include "engine/core/Component.h"

namespace game {

class LifeUsedPopup : public engine::Behaviour {
  ENGINE_COMPONENT(LifeUsedPopup)
 public:
  static constexpr double kShowTime = 4.0;

  LifeUsedPopup();

  void onEnable() override { invoke("SetFalse", kShowTime); }
  void SetFalse();
};

}  // namespace game
