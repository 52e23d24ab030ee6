#pragma once
// The notice shown when a life keeps the player off a snake; it hides
// itself 4 s after it is shown.
#include "engine/core/Component.h"
#include "game/core/CallNames.h"

namespace game {

class LifeUsedNotice : public engine::Behaviour {
  ENGINE_COMPONENT(LifeUsedNotice)
  ENGINE_METHODS(LifeUsedNotice, {calls::hideLifeUsedNotice, &LifeUsedNotice::hide})
 public:
  static constexpr double kShowTime = 4.0;

  void onEnable() override { invoke(calls::hideLifeUsedNotice, kShowTime); }
  void hide();
};

}  // namespace game
