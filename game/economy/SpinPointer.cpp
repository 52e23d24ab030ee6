/*
 * Records on the parent's SpinPanel the wheel sector that last entered this trigger area; other
 * tags, or a parent without that panel, change nothing.
 */
#include "game/economy/SpinPointer.h"
#include "game/core/DataNames.h"

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "game/economy/SpinPanel.h"

namespace game {

void SpinPointer::onTriggerEnter(engine::TriggerArea& other) {
  if (other.tag() != tags::wheelSector) return;
  engine::GameObject* panel = gameObject().parent();
  if (SpinPanel* wheel = panel ? panel->getComponent<SpinPanel>() : nullptr)
    wheel->lastSector = engine::Ref<engine::GameObject>(other.gameObject());
}

}  // namespace game
