#pragma once
// The countdown over the spin control after a spin: shown while the stored
// day of the last spin is not before today, counting down to about an hour
// after midnight. Child 1 carries the countdown text.
#include "engine/core/Component.h"

namespace game {

class SpinCountdown : public engine::Behaviour {
  ENGINE_COMPONENT(SpinCountdown)
  ENGINE_METHODS(SpinCountdown, {"CheckSpinDay", &SpinCountdown::checkSpinDay},
                 {"Timer", &SpinCountdown::tick})
 public:
  double hoursLeft = 0;
  double minutesLeft = 0;
  double secondsLeft = 0;

  void awake() override;
  void start() override;
  void checkSpinDay();
  void tick();
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
