/*
 * Toggles a panel with the playback speed of the animator on its child 0. The press that closes
 * also starts a routine, which switches the panel off once the animator reports the expected
 * state.
 */
#include "game/shell/menu/PanelAnimator.h"
#include "game/core/DataNames.h"

#include "engine/core/Log.h"

namespace game {

namespace {
const std::string kPanelState = animation::popupOpen;
}

void PanelAnimator::toggle(engine::GameObject& panel) {
  engine::GameObject* holder = panel.child(0);
  engine::Animator* anim = holder ? holder->getComponent<engine::Animator>() : nullptr;
  animator = engine::Ref<engine::Animator>(anim);
  image = engine::Ref<engine::GameObject>(panel);
  if (!anim) {  // a panel without its animator cannot be animated
    engine::warnOnce("PanelAnimator: a panel has no animator; it is not animated");
    return;
  }
  // The speed doubles as the open or closed flag: at 1 the press sets -1 and closes, at -1 the
  // next press sets 1 and opens.
  if (anim->speed != 1) {
    anim->speed = 1;
    anim->play(kPanelState);
  } else {
    anim->speed = -1;
    anim->play(kPanelState);
    startRoutine(closeWhenDone(animator, image));
  }
}

engine::Routine PanelAnimator::closeWhenDone(engine::Ref<engine::Animator> anim,
                                             engine::Ref<engine::GameObject> panel) {
  // the state check repeats every 0.1 s until the animator is in its one state
  while (true) {
    // Tested on each pass, because either object may go away during the wait.
    if (!anim || !panel) co_return;
    if (anim->currentStateName() == kPanelState) {
      panel->setActive(false);
      co_return;
    }
    co_await engine::WaitForSeconds{0.1};
  }
}

void PanelAnimator::exposeFields(engine::FieldSink& s) const {
  s.fieldObject("image", image.get());
  s.field("speed", animator ? animator->speed : 0.0f);
}

}  // namespace game
