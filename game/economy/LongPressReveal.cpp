#include "game/economy/LongPressReveal.h"
#include "game/core/CallNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void LongPressReveal::press() {
  m_secondsHeld = 0;
  cancelInvoke(calls::countHeldSecond);  // one count per press
  invokeRepeating(calls::countHeldSecond, 0, 1);
}

void LongPressReveal::release() { cancelInvoke(calls::countHeldSecond); }

void LongPressReveal::countHeldSecond() {
  ++m_secondsHeld;
  // the first call comes at once, so the fifth is 4 s into the press
  if (m_secondsHeld < 5) return;
  cancelInvoke(calls::countHeldSecond);
  for (auto& hidden : hiddenControls)
    if (engine::GameObject* obj = hidden.get()) obj->setActive(true);
  world().destroy(gameObject());
}

void LongPressReveal::exposeFields(engine::FieldSink& s) const { s.field("secondsHeld", m_secondsHeld); }

}  // namespace game
