/*
 * Ties a panel's opening and closing to the sweep sound and to MenuController's overlay list. The
 * list finds entries by game object, so both calls must come from the same object.
 */
#include "game/profile/OverlayPanel.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/profile/MenuController.h"
#include "game/shell/SoundPlayer.h"

namespace game {

void playSweep(const engine::Behaviour& from) {
  if (SoundPlayer* sm = SoundPlayer::find(from.world())) sm->playSweep();
}

void openOverlay(engine::Behaviour& panel) {
  playSweep(panel);
  MenuController::registerOverlay(panel.gameObject());
}

void closeOverlay(engine::Behaviour& panel) {
  playSweep(panel);
  MenuController::clearOverlay(panel.gameObject());
}

}  // namespace game
