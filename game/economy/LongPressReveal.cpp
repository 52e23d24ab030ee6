#include "game/economy/LongPressReveal.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void LongPressReveal::press() {
  m_secondsHeld = 0;
  cancelInvoke("OnPress");  // one count per press
  invokeRepeating("OnPress", 0, 1);
}

void LongPressReveal::release() { cancelInvoke("OnPress"); }

void LongPressReveal::countHeldSecond() {
  ++m_secondsHeld;
  // the first call comes at once, so the fifth is 4 s into the press
  if (m_secondsHeld < 5) return;
  cancelInvoke("OnPress");
  for (auto& hidden : hiddenControls)
    if (engine::GameObject* obj = hidden.get()) obj->setActive(true);
  world().destroy(gameObject());
}

void LongPressReveal::exposeFields(engine::FieldSink& s) const { s.field("secondsHeld", m_secondsHeld); }

}  // namespace game
