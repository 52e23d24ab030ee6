#pragma once
// The daily spin wheel: it turns at 180 degrees a second for 5 to 12 whole
// seconds, then slows down and stops; the sector last under the pointer pays
// the coins in its name, or nothing for a "BETTER LUCK" sector. Child 4 of
// the panel holds the reward text as its child 3.
#include <ctime>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class SpinCountdown;

class SpinPanel : public engine::Behaviour {
  ENGINE_COMPONENT(SpinPanel)
  ENGINE_METHODS(SpinPanel, {calls::startSpin, &SpinPanel::startSpin}, {calls::spin, &SpinPanel::spin},
                 {calls::stop, &SpinPanel::stop})
 public:
  engine::Ref<SpinCountdown> countdown;
  engine::Ref<engine::GameObject> wheel;        // the wheel, turned about its z axis
  engine::Ref<engine::GameObject> lastSector;   // the sector last seen entering the pointer
  engine::Ref<engine::GameObject> rewardPanel;  // shown when the wheel stops
  engine::Ref<engine::GameObject> backButton;   // hidden while the wheel turns
  float stopDrag = 0.02f;                       // share of the speed taken off at each tick of the slow-down
  bool stopped = false;

  void onEnable() override;
  void onDisable() override;
  void startSpin();
  void spin();
  void stop();
  void exposeFields(engine::FieldSink& s) const override;

  float angle() const { return m_turnRate; }

 private:
  void payout();
  // The winning sector's text on the reward panel; true with `amount` when it pays coins.
  bool readSector(int& amount);
  float m_turnRate = 0;  // degrees a second; negative while turning
  std::tm m_spinDay{};   // the local day the spin began
};

}  // namespace game
