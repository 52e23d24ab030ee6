#pragma once
// The daily spin wheel: it turns at 180 degrees a second for 5 to 12 whole
// seconds, then slows down and stops. The sector it pays (the coins in its
// name, or nothing for a "BETTER LUCK" sector) is drawn and stored with the
// day as the spin starts; the slow-down is tuned so the wheel halts with that
// sector under the pointer. Child 4 of the panel holds the reward text as its
// child 3.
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
  // the reward panel's coins and COLLECT, shown for a paying sector; its plain close for
  // a "BETTER LUCK" one, which pays nothing
  engine::Ref<engine::GameObject> rewardCoins, collectButton, closeButton;
  // share of the speed taken off at each tick of the slow-down; the stop tunes it a little so
  // the wheel halts on the paid sector
  float stopDrag = 0.02f;
  bool stopped = false;

  void onEnable() override;
  void onDisable() override;
  void startSpin();
  void spin();
  void stop();
  void exposeFields(engine::FieldSink& s) const override;

  float angle() const { return m_turnRate; }
  /// The sector this spin paid (drawn when it started), or none before the first spin.
  engine::GameObject* paidSector() const { return m_paidSector.get(); }

 private:
  /// True with `amount` when the drawn sector pays coins.
  bool sectorPays(int& amount);
  /// The drawn sector's text on the reward panel.
  void showReward();
  /// The pointer: the child with a `SpinPointer` and a trigger area.
  engine::GameObject* pointer();
  float m_turnRate = 0;  // degrees a second; negative while turning
  float m_slowDrag = 0;  // the slow-down's drag, tuned at the stop to land on the paid sector
  float m_finalRotation = 0;
  bool m_aimed = false;
  engine::Ref<engine::GameObject> m_paidSector;  // drawn, stored and paid as the spin starts
};

}  // namespace game
