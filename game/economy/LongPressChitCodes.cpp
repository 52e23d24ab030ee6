#include "game/economy/LongPressChitCodes.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

LongPressChitCodes::LongPressChitCodes() {
  defineMethod("Press", &LongPressChitCodes::Press);
  defineMethod("notPress", &LongPressChitCodes::notPress);
  defineMethod("OnPress", &LongPressChitCodes::OnPress);
}

void LongPressChitCodes::Press() {
  Times = 0;
  cancelInvoke("OnPress");  // one count per press
  invokeRepeating("OnPress", 0, 1);
}

void LongPressChitCodes::notPress() { cancelInvoke("OnPress"); }

void LongPressChitCodes::OnPress() {
  ++Times;
  // the first call comes at once, so the fifth is 4 s into the press
  if (Times < 5) return;
  cancelInvoke("OnPress");
  for (auto& hidden : chitCodes)
    if (engine::GameObject* obj = hidden.get()) obj->setActive(true);
  world().destroy(gameObject());
}

void LongPressChitCodes::exposeFields(engine::FieldSink& s) const { s.field("Times", Times); }

}  // namespace game
