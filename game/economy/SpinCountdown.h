#pragma once
// The countdown over the spin control after a spin: shown while the stored
// day of the last spin is not before today, counting down to the next local
// midnight. Child 1 carries the countdown text.
#include "engine/core/Component.h"
#include "game/core/CallNames.h"

namespace engine {
class World;
}

namespace game {

/// Whether the day's spin is used: the stored day of the last spin, read as one date, is today
/// or later (a clock set back does not give another spin).
bool spinUsedToday(const engine::World& world);

class SpinCountdown : public engine::Behaviour {
  ENGINE_COMPONENT(SpinCountdown)
  ENGINE_METHODS(SpinCountdown, {calls::checkSpinDay, &SpinCountdown::checkSpinDay},
                 {calls::tick, &SpinCountdown::tick})
 public:
  double hoursLeft = 0;
  double minutesLeft = 0;
  double secondsLeft = 0;

  void awake() override;
  void start() override;
  void checkSpinDay();
  // Each second: the time left until midnight, from the clock; at midnight the day is checked again.
  void tick();
  void exposeFields(engine::FieldSink& s) const override;

 private:
  // The time left until the next local midnight, never below zero; false once it is reached.
  bool measure();
};

}  // namespace game
