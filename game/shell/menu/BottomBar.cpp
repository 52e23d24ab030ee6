/*
 * Moves the highlight from one tab to another, using the object's name as the record of which tab
 * is current.
 */
#include "game/shell/menu/BottomBar.h"
#include "game/core/DataNames.h"

#include "engine/core/Animator.h"
#include "engine/core/World.h"

namespace game {

namespace {
void setHighlight(engine::GameObject& tab, int k) {
  if (auto* anim = tab.getComponent<engine::Animator>()) anim->setInteger(animation::mark, k);
}
}  // namespace

void BottomBar::select(engine::GameObject& button) {
  // The old tab gives up the name before the new one takes it, so two tabs never share it.
  // Pressing the current tab again clears it and then marks it afresh.
  if (engine::GameObject* current = world().find(objects::homeTab)) {
    setHighlight(*current, 0);
    current->setName("Button");
  }
  button.setName("Home");
  setHighlight(button, 1);
  button.setAsLastSibling();  // drawn over its neighbours
  lastTab = engine::Ref<engine::GameObject>(button);
}

void BottomBar::exposeFields(engine::FieldSink& s) const { s.fieldObject("lastTab", lastTab.get()); }

}  // namespace game
