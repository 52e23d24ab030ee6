#pragma once
// The countdown over the spin control after a spin: shown while the stored
// day of the last spin is not before today, counting down to about an hour
// after midnight. Child 1 carries the countdown text.
#include "engine/core/Component.h"

namespace game {

class SpinerTimer : public engine::Behaviour {
  ENGINE_COMPONENT(SpinerTimer)
 public:
  double HourDiff = 0;
  double MinuteDiff = 0;
  double SecondDiff = 0;

  SpinerTimer();

  void awake() override;
  void start() override;
  void CheckSpinDay();
  void Timer();
  void exposeFields(engine::FieldSink& s) const override;
};

}  // namespace game
