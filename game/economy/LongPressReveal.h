#pragma once
// Holding one control for 4 s reveals hidden controls, once per scene load.
// Put it on the control itself: its press and release drive press() and release().
#include <vector>
#include "game/core/CallNames.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

namespace game {

class LongPressReveal : public engine::Behaviour {
  ENGINE_COMPONENT(LongPressReveal)
  ENGINE_METHODS(LongPressReveal, {calls::press, &LongPressReveal::press},
                 {calls::release, &LongPressReveal::release},
                 {calls::countHeldSecond, &LongPressReveal::countHeldSecond})
 public:
  std::vector<engine::Ref<engine::GameObject>> hiddenControls;

  void press();
  void release();
  void countHeldSecond();

  bool wantsPointerEvents() const override { return true; }
  void onPointerDown() override { press(); }
  void onPointerUp() override { release(); }
  void exposeFields(engine::FieldSink& s) const override;

 private:
  int m_secondsHeld = 0;  // seconds held, counted by the repeating call
};

}  // namespace game
