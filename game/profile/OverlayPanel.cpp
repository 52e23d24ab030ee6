#include "game/profile/OverlayPanel.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/profile/PLAYFAB_LOG_IN.h"
#include "game/shell/soundManager.h"

namespace game {

void playSweep(const engine::Behaviour& from) {
  if (soundManager* sm = soundManager::SoundManager(from.world())) sm->soundSweap();
}

void openOverlay(engine::Behaviour& panel) {
  playSweep(panel);
  PLAYFAB_LOG_IN::registerOverlay(panel.gameObject());
}

void closeOverlay(engine::Behaviour& panel) {
  playSweep(panel);
  PLAYFAB_LOG_IN::clearOverlay();
}

}  // namespace game
